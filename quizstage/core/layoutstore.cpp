/*
 * Reads and writes layout rows through prepared statements with positional bindings. sxColumns
 * names the SX columns once: ReadSX selects them in that order and sxFromValues reads them back by
 * position, while WriteSX binds sxValues in the same order, so the three lists must stay aligned.
 * SX and CaiDan rows are looked up by screenKey of the screen code; ReadGNMK queries three tables
 * by the module name as given and fills only the fields whose row exists.
 */
#include "layoutstore.h"

#include "sqltext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

QString screenKey(const QString &code)
{
    // Trims, then strips leading zeros but keeps the last character: "  07 " gives "7", "00" gives
    // "0", and "0" stays "0".
    QString k = code.trimmed();
    while (k.size() > 1 && k.startsWith(QLatin1Char('0')))
        k.remove(0, 1);
    return k;
}

int screenCodeOf(const QString &fname)
{
    bool ok = false;
    // Only the first two characters after trimming count: "07选手介绍" reads "07" as 7, "7a" fails and
    // gives -1, and an empty name gives -1.
    const int code = fname.trimmed().left(2).toInt(&ok);
    return ok ? code : -1;
}

namespace {

// The columns of one SX element and the fields they fill, in one place for
// reading and writing.
const QStringList &sxColumns()
{
    // LEFT is quoted because it is an SQL keyword. The 19 names here match sxValues' entries and
    // sxFromValues' indices 0 to 18, one for one.
    static const QStringList columns = {
        QStringLiteral("bj"),       QStringLiteral("\"LEFT\""), QStringLiteral("TOP"),  QStringLiteral("WIDTH"),
        QStringLiteral("HEIGHT"),   QStringLiteral("Hang"),     QStringLiteral("Lie"),  QStringLiteral("HJ"),
        QStringLiteral("LJ"),       QStringLiteral("DS"),       QStringLiteral("DJ"),   QStringLiteral("COLOR"),
        QStringLiteral("NAME"),     QStringLiteral("SIZE"),     QStringLiteral("BOLD"), QStringLiteral("Trans"),
        QStringLiteral("MB_Color"), QStringLiteral("View"),     QStringLiteral("lb"),
    };
    return columns;
}

QVariantList sxValues(const TShuXing &in)
{
    // The flags go in as ints (0 or 1), and sxFromValues reads them back with toBool.
    return {in.Picture,   in.Left,         in.Top, in.Width,     in.Height,   in.Rows,     in.Cols,      in.RowGap,
            in.ColGap,    in.DS,           in.DJ,  in.FontColor, in.FontName, in.FontSize, int(in.Bold), int(in.Transparent),
            in.BackColor, int(in.Visible), in.Kind};
}

void sxFromValues(const QSqlQuery &q, TShuXing &out)
{
    out.Picture = q.value(0).toString();
    out.Left = q.value(1).toInt();
    out.Top = q.value(2).toInt();
    out.Width = q.value(3).toInt();
    out.Height = q.value(4).toInt();
    out.Rows = q.value(5).toInt();
    out.Cols = q.value(6).toInt();
    out.RowGap = q.value(7).toInt();
    out.ColGap = q.value(8).toInt();
    out.DS = q.value(9).toInt();
    out.DJ = q.value(10).toInt();
    out.FontColor = q.value(11).toInt();
    out.FontName = q.value(12).toString();
    out.FontSize = q.value(13).toInt();
    out.Bold = q.value(14).toBool();
    out.Transparent = q.value(15).toBool();
    out.BackColor = q.value(16).toInt();
    out.Visible = q.value(17).toBool();
    out.Kind = q.value(18).toInt();
}

} // namespace

bool ReadSX(QSqlDatabase db, const QString &key, const QString &elementName, TShuXing &out)
{
    QSqlQuery q(db);
    // If several rows match, only the first one returned is used.
    q.prepare(QStringLiteral("SELECT %1 FROM SX WHERE GNMK = ? AND SXName = ?").arg(sxColumns().join(QStringLiteral(", "))));
    q.addBindValue(screenKey(key));
    q.addBindValue(elementName);
    // A failed query and a missing row both return false, and in both cases `out` is left
    // untouched because sxFromValues runs only after a row is found.
    if (!q.exec() || !q.next())
        return false;
    sxFromValues(q, out);
    return true;
}

bool WriteSX(QSqlDatabase db, const QString &key, const QString &elementName, const TShuXing &in, QString *error)
{
    QStringList placeholders;
    // One "?" per column keeps the value list in step with sxColumns; with the two key
    // placeholders, that makes 21 bindings in all.
    for (qsizetype i = 0; i < sxColumns().size(); ++i)
        placeholders << QStringLiteral("?");
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO SX (GNMK, SXName, %1) VALUES (?, ?, %2)")
                  .arg(sxColumns().join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
    q.addBindValue(screenKey(key));
    q.addBindValue(elementName);
    bindValues(q, sxValues(in));
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

void ReadGNMK(QSqlDatabase db, const QString &name, const QString &timingMode, TGNMK &out)
{
    QSqlQuery q(db);
    // The same query object is prepared again for each table; the three lookups are independent,
    // so a missing FName row does not prevent the round or background from loading.
    q.prepare(QStringLiteral("SELECT FName FROM FName WHERE GNMK = ?"));
    q.addBindValue(name);
    if (q.exec() && q.next()) {
        out.GNMK = name;
        out.FName = q.value(0).toString();
    }
    q.prepare(QStringLiteral("SELECT sttx, dtsj, fz FROM sttx WHERE sttx = ?"));
    q.addBindValue(name);
    if (q.exec() && q.next()) {
        out.RoundName = q.value(0).toString();
        out.AnswerTime = q.value(1).toString();
        // The timing mode is stored only when the round's sttx row exists, alongside the other
        // round fields.
        out.TimingMode = timingMode;
        out.Points = q.value(2).toFloat();
    }
    q.prepare(QStringLiteral("SELECT BJT, BJY FROM BJ WHERE GNMK = ?"));
    q.addBindValue(name);
    if (q.exec() && q.next()) {
        out.BackPicture = q.value(0).toString();
        out.BackSound = q.value(1).toString();
    }
}

QStringList ReadCaiDan(QSqlDatabase db, const QString &key)
{
    QStringList names;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT CAIDANNAME FROM CaiDan WHERE GNMK = ? AND IsShow <> 0 ORDER BY bh"));
    q.addBindValue(screenKey(key));
    // A failed query gives an empty list, the same as a screen with no visible entries. Rows whose
    // IsShow is NULL are left out, since a comparison with NULL is never true.
    if (q.exec())
        while (q.next())
            names << q.value(0).toString();
    return names;
}

} // namespace qs
