/*
 * Reads and writes the contest's people rows (contestants in groupname, judges in PingWei,
 * audience members in gz) and checks each form's fields as ASCII digits before any write. Every
 * statement goes through run with bound values. Insert and update statements are built by write
 * from a column list, and photo columns are appended only when a chosen file yields a stored
 * photo. Changes that touch score rows open a ScoreTransaction and let a ScoreBook rewrite those
 * rows inside it, so the person row and its score rows are committed together. The wiping
 * operations first call backupDatabase and stop when it returns an empty result.
 */
#include "people.h"

#include "sqlstep.h"

#include "core/contestdb.h"
#include "databasebackup.h"
#include "scoring/scorebook.h"
#include "scoring/scoretransaction.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

using backoffice::refuse;
using backoffice::run;

// Accepts only ASCII '0' to '9', so a sign, a decimal point or a full-width digit is refused; an
// empty string passes, which lets optional fields such as the base score or device id stay blank.
bool digitsOrEmpty(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// For required numbers: "12" passes, while "" and "1a" do not.
bool digits(const QString &s) { return !s.isEmpty() && digitsOrEmpty(s); }

// An empty digits field is stored as NULL.
QVariant numberOrNull(const QString &s)
{
    // A typed null of LongLong rather than an invalid QVariant, so the bound parameter is an
    // integer-kind NULL; "42" becomes 42.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(s.toLongLong());
}

// The photo columns of an insert or update: none when no photo was chosen
// or the file is of another kind.
void photoColumns(const QString &path, const QString &typeColumn, QStringList &columns, QVariantList &values)
{
    // An empty path leaves the stored photo alone, because on update the Pic columns are then not
    // in the statement at all.
    if (path.isEmpty())
        return;
    if (const std::optional<StoredPhoto> photo = storedPhoto(path)) {
        // Pic and the type column are appended as a pair at the end, which keeps columns and
        // values the same length for write.
        columns << QStringLiteral("Pic") << typeColumn;
        values << photo->data << photo->type;
    }
}

// Proposes MAX(bh) + 1; the CAST makes stored numbers compare as integers, so 10 ranks above 9.
QString nextNumber(QSqlDatabase db, const QString &table, QString *error)
{
    QSqlQuery q(db);
    // On an empty table MAX yields one row holding NULL, which toLongLong turns into 0, so the
    // result is "1". A query failure also falls back to "1", with error set. With 3 and 12 present
    // the result is "13".
    if (!run(db, QStringLiteral("SELECT MAX(CAST(bh AS INTEGER)) FROM %1").arg(table), {}, error, &q) || !q.next())
        return QStringLiteral("1");
    return QString::number(q.value(0).toLongLong() + 1);
}

// Separates "no row" from "query failed". It returns true only when the query ran and produced a
// row, and *ok reports whether it ran, so callers test the return first and then ok.
bool exists(QSqlDatabase db, const QString &sql, const QVariantList &values, QString *error, bool *ok)
{
    QSqlQuery q(db);
    *ok = run(db, sql, values, error, &q);
    return *ok && q.next();
}

// Inserts or updates `columns` of a table in one statement.
bool write(QSqlDatabase db, const QString &table, const QStringList &columns, QVariantList values, const QString &where,
           const QVariantList &whereValues, QString *error)
{
    QString sql;
    // No where clause means an insert with one "?" per column; three columns give VALUES (?,?,?).
    if (where.isEmpty()) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    } else {
        // Joining with " = ?, " and adding the final " = ?" turns {name, comID} into "name = ?,
        // comID = ?". The where values go after the column values, so `where` must hold the last
        // marks of the statement.
        sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, columns.join(QStringLiteral(" = ?, ")), where);
        values << whereValues;
    }
    return run(db, sql, values, error);
}

// Both helpers copy the object's own error text and return false, so `failTx(...) || refuse(...)`
// goes on to the refusal as well.
bool failTx(const WriteTransaction &tx, QString *error)
{
    if (error)
        *error = tx.error();
    return false;
}

bool failBook(const ScoreBook &book, QString *error)
{
    if (error)
        *error = book.lastError();
    return false;
}

} // namespace

std::optional<StoredPhoto> storedPhoto(const QString &path)
{
    // The suffix is compared upper-cased, so "a.Jpg" counts as JPEG; the file's contents are not
    // checked against it.
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == QLatin1String("JPG") || suffix == QLatin1String("JPEG")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // A JPEG file is stored byte for byte, as type 1.
        return StoredPhoto {file.readAll(), 1};
    }
    if (suffix == QLatin1String("BMP")) {
        // A bitmap is decoded and encoded again as BMP, type 2; a file that QImage cannot read
        // gives nullopt.
        const QImage image(path);
        if (image.isNull())
            return std::nullopt;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "BMP"))
            return std::nullopt;
        return StoredPhoto {bytes, 2};
    }
    return std::nullopt;
}

PeopleStore::PeopleStore(QSqlDatabase db)
    : m_db(std::move(db))
{
}

// Ordered by number, then rowid, so rows that share a number keep their insertion order.
QList<ContestantRecord> PeopleStore::contestants(QString *error) const
{
    QList<ContestantRecord> list;
    QSqlQuery q(m_db);
    if (!run(m_db,
             QStringLiteral("SELECT groupno, groupname, jbscore, ID, JIESHAO, FenShu FROM groupname ORDER BY groupno, rowid"), {},
             error, &q))
        return list;
    while (q.next()) {
        ContestantRecord r;
        r.number = q.value(0).toString();
        r.name = q.value(1).toString();
        // A NULL jbscore reads as an empty base; otherwise QString::number drops a zero fraction,
        // so 100.0 shows as "100".
        r.base = q.value(2).isNull() ? QString() : QString::number(q.value(2).toDouble());
        r.deviceId = q.value(3).toString();
        r.intro = q.value(4).toString();
        r.score = q.value(5).toDouble();
        list.append(r);
    }
    return list;
}

QList<JudgeRecord> PeopleStore::judges(QString *error) const
{
    QList<JudgeRecord> list;
    QSqlQuery q(m_db);
    if (!run(m_db, QStringLiteral("SELECT BH, name, JIESHAO, comID, Jfxs FROM PingWei ORDER BY BH, rowid"), {}, error, &q))
        return list;
    while (q.next()) {
        JudgeRecord r;
        r.number = q.value(0).toString();
        r.name = q.value(1).toString();
        r.intro = q.value(2).toString();
        r.keypad = q.value(3).toString();
        // Jfxs is read the same way: NULL gives "", and 1.5 gives "1.5".
        r.factor = q.value(4).isNull() ? QString() : QString::number(q.value(4).toDouble());
        list.append(r);
    }
    return list;
}

QList<AudienceRecord> PeopleStore::audience(QString *error) const
{
    QList<AudienceRecord> list;
    QSqlQuery q(m_db);
    if (!run(m_db, QStringLiteral("SELECT bh, name, sf, ComID FROM gz ORDER BY bh, rowid"), {}, error, &q))
        return list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return list;
}

QString PeopleStore::proposedJudgeNumber(QString *error) const { return nextNumber(m_db, QStringLiteral("PingWei"), error); }
QString PeopleStore::proposedAudienceNumber(QString *error) const { return nextNumber(m_db, QStringLiteral("gz"), error); }

bool PeopleStore::addContestant(const ContestantRecord &record, QString *message, QString *error) const
{
    // Cleared first, so the silent refusal of an empty number leaves no old message behind.
    if (message)
        message->clear();
    const QString number = record.number.trimmed();
    if (number.isEmpty())
        return false;
    const QString base = record.base.trimmed();
    const QString id = record.deviceId.trimmed();
    if (!digits(number) || !digitsOrEmpty(base) || !digitsOrEmpty(id))
        return refuse(message, peoplemessages::kDigitsOnly);
    bool ok = false;
    // When there is no row and ok is false, the lookup itself failed, and that case gets the
    // add-failed message rather than the duplicate one.
    if (exists(m_db, QStringLiteral("SELECT 1 FROM groupname WHERE groupno = ?"), {number.toLongLong()}, error, &ok))
        return refuse(message, peoplemessages::kNumberTaken);
    if (!ok)
        return refuse(message, peoplemessages::kAddContestantFailed);
    QStringList columns {QStringLiteral("groupno"), QStringLiteral("groupname"), QStringLiteral("jbscore"),
                         QStringLiteral("FenShu"),  QStringLiteral("JIESHAO"),   QStringLiteral("ID")};
    // FenShu starts at the base score; RefreshGroupTotal below recomputes it inside the same
    // transaction.
    QVariantList values {number.toLongLong(), record.name.trimmed(),  base.toDouble(),
                         base.toDouble(),     record.intro.trimmed(), numberOrNull(id)};
    photoColumns(record.photo.trimmed(), QStringLiteral("Pic_LX"), columns, values);
    // The contestant and its final-score row ("最后得分"), through the score
    // book so that FenShu is its total in the contest's scoring mode.
    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return failTx(tx, error) || refuse(message, peoplemessages::kAddContestantFailed);
    // The row is inserted before the score book runs, since the book refreshes the total of the
    // contestant with this number.
    if (!write(m_db, QStringLiteral("groupname"), columns, values, {}, {}, error))
        return refuse(message, peoplemessages::kAddContestantFailed);
    // The scoring settings come from the admin row; without them the total cannot be refreshed and
    // the add is refused.
    const std::optional<ScoreSettings> settings = ScoreSettings::fromAdminRow(m_db, error);
    if (!settings)
        return refuse(message, peoplemessages::kAddContestantFailed);
    ScoreBook book(m_db, *settings);
    if (!book.RefreshGroupTotal(number.toInt()))
        return failBook(book, error) || refuse(message, peoplemessages::kAddContestantFailed);
    if (!tx.commit())
        return failTx(tx, error) || refuse(message, peoplemessages::kAddContestantFailed);
    return true;
}

bool PeopleStore::modifyContestant(const ContestantRecord &record, QString *message, QString *error) const
{
    const QString number = record.number.trimmed();
    const QString base = record.base.trimmed();
    const QString id = record.deviceId.trimmed();
    // The number must be digits because it selects the row. Name, base, intro and device id are
    // always overwritten.
    if (!digits(number) || !digitsOrEmpty(base) || !digitsOrEmpty(id))
        return refuse(message, peoplemessages::kDigitsOnly);
    QStringList columns {QStringLiteral("groupname"), QStringLiteral("jbscore"), QStringLiteral("JIESHAO"), QStringLiteral("ID")};
    QVariantList values {record.name.trimmed(), base.toDouble(), record.intro.trimmed(), numberOrNull(id)};
    photoColumns(record.photo.trimmed(), QStringLiteral("Pic_LX"), columns, values);
    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return failTx(tx, error) || refuse(message, peoplemessages::kModifyContestantFailed);
    ScoreBook book(m_db);
    // The update and the renaming of the score rows run in one transaction, and the commit happens
    // only after both succeed.
    if (!write(m_db, QStringLiteral("groupname"), columns, values, QStringLiteral("groupno = ?"), {number.toLongLong()}, error))
        return refuse(message, peoplemessages::kModifyContestantFailed);
    if (!book.RenameGroupRows(number.toInt(), record.name.trimmed()))
        return failBook(book, error) || refuse(message, peoplemessages::kModifyContestantFailed);
    if (!tx.commit())
        return failTx(tx, error) || refuse(message, peoplemessages::kModifyContestantFailed);
    return true;
}

bool PeopleStore::removeContestant(const QString &number, QString *error) const
{
    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return failTx(tx, error);
    const int n = number.trimmed().toInt();
    ScoreBook book(m_db);
    // Score rows are removed before the contestant row, both inside the transaction, and the
    // commit runs only when both succeeded.
    if (!book.RemoveGroupRows(n, QStringLiteral("删除选手")))
        return failBook(book, error);
    if (!run(m_db, QStringLiteral("DELETE FROM groupname WHERE groupno = ?"), {n}, error))
        return false;
    return tx.commit() || failTx(tx, error);
}

bool PeopleStore::resetScores(QString *message, QString *error) const
{
    // backupDatabase reports failure with an empty result, and nothing is reset then.
    if (backupDatabase(m_db, error).isEmpty())
        return refuse(message, peoplemessages::kBackupFailed);
    ScoreBook book(m_db);
    // This resets with the Contestants scope; resetVotes uses WholeSheet.
    return book.ResetScores(ScoreReset::Contestants, QStringLiteral("成绩复位")) || failBook(book, error);
}

bool PeopleStore::addJudge(const JudgeRecord &record, QString *message, QString *error) const
{
    const QString keypad = record.keypad.trimmed();
    bool factorOk = false;
    // The factor must parse as a number, so an empty factor is refused. Unlike the other fields,
    // it may carry a decimal point.
    const double factor = record.factor.trimmed().toDouble(&factorOk);
    if (!digits(record.number.trimmed()) || !digitsOrEmpty(keypad) || !factorOk)
        return refuse(message, peoplemessages::kDigitsOnly);
    bool ok = false;
    // As for contestants, a failed lookup leaves ok false, and that case is refused below with the
    // add-failed message.
    if (exists(m_db, QStringLiteral("SELECT 1 FROM PingWei WHERE BH = ?"), {record.number.trimmed().toLongLong()}, error, &ok))
        return refuse(message, peoplemessages::kNumberTaken);
    QStringList columns {QStringLiteral("BH"), QStringLiteral("name"), QStringLiteral("comID"), QStringLiteral("Jfxs"),
                         QStringLiteral("JIESHAO")};
    QVariantList values {record.number.trimmed().toLongLong(), record.name.trimmed(), keypad, factor, record.intro.trimmed()};
    photoColumns(record.photo.trimmed(), QStringLiteral("Pic_LX"), columns, values);
    WriteTransaction tx(m_db);
    // The insert and ensurePersonColumns share one transaction, and a failure in either step, or
    // in opening or committing, gives the same add-failed message.
    if (!ok || !tx.isOpen() || !write(m_db, QStringLiteral("PingWei"), columns, values, {}, {}, error)
        || !ContestDatabase::ensurePersonColumns(m_db, error) || !tx.commit())
        return refuse(message, peoplemessages::kAddJudgeFailed);
    return true;
}

bool PeopleStore::modifyJudge(const JudgeRecord &record, QString *message, QString *error) const
{
    const QString keypad = record.keypad.trimmed();
    bool factorOk = false;
    const double factor = record.factor.trimmed().toDouble(&factorOk);
    // The number is not checked here; it only picks the row.
    if (!digitsOrEmpty(keypad) || !factorOk)
        return refuse(message, peoplemessages::kDigitsOnly);
    QStringList columns {QStringLiteral("name"), QStringLiteral("comID"), QStringLiteral("JIESHAO"), QStringLiteral("Jfxs")};
    QVariantList values {record.name.trimmed(), keypad, record.intro.trimmed(), factor};
    photoColumns(record.photo.trimmed(), QStringLiteral("Pic_LX"), columns, values);
    // A single UPDATE with no transaction; a photo is written only when a new one was chosen.
    if (!write(m_db, QStringLiteral("PingWei"), columns, values, QStringLiteral("BH = ?"), {record.number.trimmed().toLongLong()},
               error))
        return refuse(message, peoplemessages::kModifyJudgeFailed);
    return true;
}

bool PeopleStore::removeJudge(const QString &number, QString *error) const
{
    return run(m_db, QStringLiteral("DELETE FROM PingWei WHERE BH = ?"), {number.trimmed().toLongLong()}, error);
}

bool PeopleStore::addAudience(const AudienceRecord &record, QString *message, QString *error) const
{
    // All four fields are trimmed once, so the checks and the insert see the same text.
    const AudienceRecord r {record.number.trimmed(), record.name.trimmed(), record.code.trimmed(), record.keypad.trimmed()};
    if (!digits(r.number) || !digitsOrEmpty(r.code) || !digitsOrEmpty(r.keypad))
        return refuse(message, peoplemessages::kDigitsOnly);
    bool ok = false;
    if (exists(m_db, QStringLiteral("SELECT 1 FROM gz WHERE bh = ?"), {r.number.toLongLong()}, error, &ok))
        return refuse(message, peoplemessages::kNumberTaken);
    WriteTransaction tx(m_db);
    // A failed duplicate lookup (ok false) is refused together with transaction and insert
    // failures.
    if (!ok || !tx.isOpen()
        || !run(m_db, QStringLiteral("INSERT INTO gz (bh, name, sf, ComID) VALUES (?, ?, ?, ?)"),
                {r.number.toLongLong(), r.name, r.code, r.keypad}, error))
        return refuse(message, peoplemessages::kAddAudienceFailed);
    // As on import: a vote column the table cannot take any more is added
    // by the audience vote when it is needed.
    ContestDatabase::ensurePersonColumns(m_db);
    if (!tx.commit())
        return failTx(tx, error) || refuse(message, peoplemessages::kAddAudienceFailed);
    return true;
}

bool PeopleStore::modifyAudience(const AudienceRecord &record, QString *message, QString *error) const
{
    const AudienceRecord r {record.number.trimmed(), record.name.trimmed(), record.code.trimmed(), record.keypad.trimmed()};
    if (!digitsOrEmpty(r.code) || !digitsOrEmpty(r.keypad))
        return refuse(message, peoplemessages::kDigitsOnly);
    // The number selects the row and is itself left unchanged.
    if (!run(m_db, QStringLiteral("UPDATE gz SET name = ?, sf = ?, ComID = ? WHERE bh = ?"),
             {r.name, r.code, r.keypad, r.number.toLongLong()}, error))
        return refuse(message, peoplemessages::kModifyAudienceFailed);
    return true;
}

bool PeopleStore::removeAudience(const QString &number, QString *error) const
{
    return run(m_db, QStringLiteral("DELETE FROM gz WHERE bh = ?"), {number.trimmed().toLongLong()}, error);
}

AudienceImport PeopleStore::importAudience(const SheetTable &sheet, QString *error) const
{
    AudienceImport result;
    // The backup comes before the transaction, and when it fails nothing is imported.
    if (backupDatabase(m_db, error).isEmpty()) {
        result.message = peoplemessages::kBackupFailed;
        return result;
    }
    WriteTransaction tx(m_db);
    if (!tx.isOpen()) {
        failTx(tx, error);
        result.message = tx.error();
        return result;
    }
    // A numeric cell with no text is formatted from its number, so a cell holding 12 reads "12";
    // any other cell gives its trimmed text.
    const auto text = [&sheet](int row, int column) {
        const SheetCell &cell = sheet.cell(row, column);
        return cell.isNumber() && cell.text().isEmpty() ? QString::number(cell.number()) : cell.text().trimmed();
    };
    // The numbers present, compared as text without regard to case.
    QSet<QString> present;
    {
        QSqlQuery q(m_db);
        // Existing numbers are read as text so they compare with the sheet's keys; NULL numbers
        // are skipped.
        if (!run(m_db, QStringLiteral("SELECT CAST(bh AS TEXT) FROM gz WHERE bh IS NOT NULL"), {}, error, &q)) {
            result.message = error ? *error : QString();
            return result;
        }
        while (q.next())
            present.insert(q.value(0).toString().toCaseFolded());
    }
    // Row 0 is the heading, and the first empty column A ends the import.
    for (int row = 1; row < sheet.rowCount(); ++row) {
        const QString number = text(row, 0);
        if (number.isEmpty())
            break;
        bool isInteger = false;
        // A number such as "A12" or "1.5" is not an integer, so it is kept as text and compared
        // case-folded; "a12" and "A12" then count as one member.
        const qlonglong n = number.toLongLong(&isInteger);
        // Stored as an integer when it is one: "007" is member 7.
        const QString key = isInteger ? QString::number(n) : number.toCaseFolded();
        // A repeat of an existing member or of an earlier sheet row stops the import. stopRow is
        // 1-based, so sheet index 3 reports row 4, and the rows before it are still committed
        // below.
        if (present.contains(key)) {
            result.stopRow = row + 1;
            result.message = peoplemessages::kImportRepeated;
            break;
        }
        present.insert(key);
        if (!run(m_db, QStringLiteral("INSERT INTO gz (bh, name, sf, ComID) VALUES (?, ?, ?, ?)"),
                 {isInteger ? QVariant(n) : QVariant(number), text(row, 1), text(row, 2), text(row, 3)}, error)) {
            result.message = error ? *error : QStringLiteral("insert failed");
            // An insert failure reports zero imported.
            result.imported = 0;
            return result;
        }
        ++result.imported;
    }
    // The members' vote columns are added here when the table can take
    // them; past SQLite's column limit (about 2,000 members) the import
    // still stands and the audience vote adds a voter's column when it
    // copies the votes.
    if (QString columns; !ContestDatabase::ensurePersonColumns(m_db, &columns))
        result.note = columns;
    // A failed commit reports nothing imported and no stop row. A message already in error is used
    // before the transaction's own text.
    if (!tx.commit()) {
        result.message = error && !error->isEmpty() ? *error : tx.error();
        result.imported = 0;
        result.stopRow = 0;
    }
    return result;
}

bool PeopleStore::clearAudience(QString *message, QString *error) const
{
    if (backupDatabase(m_db, error).isEmpty())
        return refuse(message, peoplemessages::kBackupFailed);
    WriteTransaction tx(m_db);
    if (!tx.isOpen())
        return failTx(tx, error);
    // After the backup, members and vote records are deleted in one transaction.
    if (!run(m_db, QStringLiteral("DELETE FROM gz"), {}, error) || !run(m_db, QStringLiteral("DELETE FROM TP_BSXM"), {}, error))
        return false;
    return tx.commit() || failTx(tx, error);
}

bool PeopleStore::resetVotes(QString *message, QString *error) const
{
    if (backupDatabase(m_db, error).isEmpty())
        return refuse(message, peoplemessages::kBackupFailed);
    WriteTransaction tx(m_db);
    if (!tx.isOpen())
        return failTx(tx, error);
    // TP is set to an empty string rather than NULL. Vote records are then deleted and the score
    // book resets the whole sheet, all before one commit.
    if (!run(m_db, QStringLiteral("UPDATE gz SET TP = ''"), {}, error)
        || !run(m_db, QStringLiteral("DELETE FROM TP_BSXM"), {}, error))
        return false;
    ScoreBook book(m_db);
    if (!book.ResetScores(ScoreReset::WholeSheet, QStringLiteral("数据复位")))
        return failBook(book, error);
    return tx.commit() || failTx(tx, error);
}

} // namespace qs
