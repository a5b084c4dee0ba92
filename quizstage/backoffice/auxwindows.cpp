/*
 * Keeps auxiliary windows in two tables: the window itself in gz_read and its menu entry in JMGL,
 * under the aux menu group. Geometry defaults live in settings section JB_GZ. fresh() reads them,
 * and create() and update() write them before doing anything else, so the defaults change even
 * when the save is then refused. Writes that touch both tables run in one WriteTransaction,
 * committed only when every statement succeeded. Callers get a message meant for the operator plus
 * a separate error text.
 */
#include "auxwindows.h"

#include "sqlstep.h"

#include "core/writetransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

using backoffice::refuse;
using backoffice::run;

const QString kSection = QStringLiteral("JB_GZ");

// A success with its message ("保存成功！").
bool succeed(QString *message, const QString &text)
{
    if (message)
        *message = text;
    return true;
}

// The text is trimmed, then converted with toInt, which gives 0 for text that is not a number: "
// 120 " becomes 120, while "12px" and "" become 0.
QVariant number(const QString &s) { return s.trimmed().toInt(); }

} // namespace

QStringList auxWindowTypes()
{
    return {QStringLiteral("图文"), QStringLiteral("PPT"), QStringLiteral("Flash"), QStringLiteral("视频")};
}

AuxWindowStore::AuxWindowStore(QSqlDatabase db, Settings settings)
    : m_db(std::move(db))
    , m_settings(std::move(settings))
{
}

AuxWindow AuxWindowStore::fresh() const
{
    AuxWindow w;
    w.background = m_settings.readString(kSection, QStringLiteral("JB_GZ_BJ"));
    w.top = m_settings.readString(kSection, QStringLiteral("JB_GZ_TOP"));
    w.left = m_settings.readString(kSection, QStringLiteral("JB_GZ_LEFT"));
    w.width = m_settings.readString(kSection, QStringLiteral("JB_GZ_K"));
    w.height = m_settings.readString(kSection, QStringLiteral("JB_GZ_H"));
    return w;
}

QList<QPair<QString, bool>> AuxWindowStore::entries(QString *error) const
{
    QList<QPair<QString, bool>> list;
    QSqlQuery q(m_db);
    // Sorted by bh, with ties in insertion order by rowid. A failed query returns the empty list,
    // leaving the reason to run().
    if (!run(m_db, QStringLiteral("SELECT mc, ynuse FROM JMGL WHERE FZ_CD = ? ORDER BY bh, rowid"), {auxmessages::kMenuGroup},
             error, &q))
        return list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toInt() != 0});
    return list;
}

std::optional<AuxWindow> AuxWindowStore::load(const QString &title, QString *error) const
{
    QSqlQuery q(m_db);
    // The title is trimmed, so " Intro" finds "Intro". No row and a failed query both give
    // nullopt; only `error` tells them apart.
    if (!run(m_db,
             QStringLiteral("SELECT show_title, lx, show_file, show_bj, top_bj, left_bj, show_width, show_height, gz "
                            "FROM gz_read WHERE show_title = ?"),
             {title.trimmed()}, error, &q)
        || !q.next())
        return std::nullopt;
    AuxWindow w;
    w.title = q.value(0).toString();
    w.type = q.value(1).toString();
    w.file = q.value(2).toString();
    w.background = q.value(3).toString();
    w.top = q.value(4).toString();
    w.left = q.value(5).toString();
    w.width = q.value(6).toString();
    w.height = q.value(7).toString();
    const QVariant doc = q.value(8);
    // gz may come back as a blob or as text. Either way it becomes UTF-8 bytes.
    w.document = doc.typeId() == QMetaType::QByteArray ? doc.toByteArray() : doc.toString().toUtf8();
    return w;
}

bool AuxWindowStore::writeDefaults(const AuxWindow &w, QString *message) const
{
    QString error;
    // All five defaults go in one write call. Any failure becomes the settings-failed message
    // carrying the write's error.
    if (m_settings.write({{kSection, QStringLiteral("JB_GZ_BJ"), w.background.trimmed()},
                          {kSection, QStringLiteral("JB_GZ_TOP"), w.top.trimmed()},
                          {kSection, QStringLiteral("JB_GZ_LEFT"), w.left.trimmed()},
                          {kSection, QStringLiteral("JB_GZ_K"), w.width.trimmed()},
                          {kSection, QStringLiteral("JB_GZ_H"), w.height.trimmed()}},
                         &error))
        return true;
    return refuse(message, auxmessages::kSettingsFailed.arg(error));
}

bool AuxWindowStore::create(const AuxWindow &w, QString *message, QString *error) const
{
    // The defaults are written before the title is checked, so even a refused save updates JB_GZ.
    if (!writeDefaults(w, message))
        return false;
    const QString title = w.title.trimmed();
    if (title.isEmpty())
        return refuse(message, auxmessages::kTitleEmpty);
    // A title that load() finds is already taken.
    if (load(title, error))
        return refuse(message, auxmessages::kTitleTaken);
    WriteTransaction tx(m_db);
    QSqlQuery menu(m_db);
    const bool done = tx.isOpen()
        && run(m_db,
               QStringLiteral("INSERT INTO gz_read (show_title, gz, lx, show_file, show_bj, top_bj, left_bj, show_width, "
                              "show_height) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {title, w.document, w.type.trimmed(), w.file.trimmed(), w.background.trimmed(), number(w.top), number(w.left),
                number(w.width), number(w.height)},
               error)
        && run(m_db,
               QStringLiteral("INSERT INTO JMGL (mc, ynuse, lx, FZ_CD) SELECT ?, 0, ?, ? "
                              "WHERE NOT EXISTS (SELECT 1 FROM JMGL WHERE mc = ?)"),
               {title, QStringLiteral("菜单"), auxmessages::kMenuGroup, title}, error)
        && tx.commit();
    // The statement's error is preferred. The transaction's error is used when there is none, for
    // example when opening or committing failed.
    if (!done)
        return refuse(message, error && !error->isEmpty() ? *error : tx.error());
    return succeed(message, auxmessages::kSaved);
}

bool AuxWindowStore::update(const AuxWindow &w, QString *message, QString *error) const
{
    if (!writeDefaults(w, message))
        return false;
    const QString title = w.title.trimmed();
    if (title.isEmpty())
        return refuse(message, auxmessages::kTitleEmpty);
    // The title is the key and the WHERE clause matches it, so update() rewrites a window but
    // cannot rename it.
    if (!load(title, error))
        return refuse(message, auxmessages::kTitleMissing);
    // This is a single statement with no transaction; the JMGL menu row is not touched.
    if (!run(m_db,
             QStringLiteral("UPDATE gz_read SET gz = ?, lx = ?, show_file = ?, show_bj = ?, top_bj = ?, left_bj = ?, "
                            "show_width = ?, show_height = ? WHERE show_title = ?"),
             {w.document, w.type.trimmed(), w.file.trimmed(), w.background.trimmed(), number(w.top), number(w.left),
              number(w.width), number(w.height), title},
             error))
        return refuse(message, error ? *error : QString());
    return succeed(message, auxmessages::kSaved);
}

bool AuxWindowStore::remove(const QString &title, QString *message, QString *error) const
{
    const QString t = title.trimmed();
    // An empty title returns false without setting any message.
    if (t.isEmpty())
        return false;
    WriteTransaction tx(m_db);
    const bool done = tx.isOpen() && run(m_db, QStringLiteral("DELETE FROM gz_read WHERE show_title = ?"), {t}, error)
        && run(m_db, QStringLiteral("DELETE FROM JMGL WHERE mc = ? AND FZ_CD = ?"), {t, auxmessages::kMenuGroup}, error)
        && tx.commit();
    if (!done)
        return refuse(message, error && !error->isEmpty() ? *error : tx.error());
    return succeed(message, auxmessages::kDeleted);
}

bool AuxWindowStore::setTicks(const QList<QPair<QString, bool>> &ticks, QString *error) const
{
    WriteTransaction tx(m_db);
    if (!tx.isOpen())
        return false;
    // Each tick is matched by title alone, in any group. The first failure returns before
    // commit(), so the transaction is never committed.
    for (const auto &[title, on] : ticks)
        if (!run(m_db, QStringLiteral("UPDATE JMGL SET ynuse = ? WHERE mc = ?"), {on ? 1 : 0, title}, error))
            return false;
    return tx.commit();
}

} // namespace qs
