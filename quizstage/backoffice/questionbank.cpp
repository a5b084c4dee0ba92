/*
 * Reads and writes the back office's question bank through one QSqlDatabase handle. Rounds come
 * from table sttx, and questions come from table question, keyed by the round name in column tx.
 * Reading maps each row of the shared column list back into a QuestionRecord. The add and modify
 * methods both pass a record through bindFields, so their placeholder order must match that
 * helper's value order. Free functions translate template captions to stored codes and back, and
 * classify round categories; failures are reported through an optional error string.
 */
#include "questionbank.h"

#include "core/sqltext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

// questions() reads by position: index 0 is id, and 1 to 16 follow the same order bindFields
// binds. Adding a column means changing the index reads and both statements together.
const char *const kColumns = "id, tx, xz, stno, type, tss, wenjian, question, answer, Fonts_Name, Fonts_Size, "
                             "Fonts_Color, YesShow, A_Fonts_Name, A_Fonts_Size, A_Fonts_Color, A_YesShow";

// Copies the query's error text only when the caller passed a string, and always returns false, so
// callers can write "return q.exec() || failed(q, error)".
bool failed(const QSqlQuery &q, QString *error)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

// An empty group is stored as NULL (the question belongs to no group).
QVariant groupValue(const QString &group)
{
    const QString g = group.trimmed();
    // A null QVariant typed as Int is what binds SQL NULL; a non-empty group is bound as trimmed
    // text, e.g. " 3 " becomes "3".
    return g.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(g);
}

QVariant numberValue(const QString &number)
{
    bool ok = false;
    const qlonglong n = number.trimmed().toLongLong(&ok);
    // Trimmed text that parses binds as an integer, e.g. " 12" binds 12; anything else, such as
    // "12a", is stored as the trimmed text.
    return ok ? QVariant(n) : QVariant(number.trimmed());
}

void bindFields(QSqlQuery &q, const QuestionRecord &r)
{
    // The value order is the placeholder order of add and of the first sixteen placeholders of
    // modify. The enabled flags become 0 or 1, type and file are trimmed, and question and answer
    // go in unchanged.
    bindValues(q,
               {r.round, groupValue(r.group), numberValue(r.number), r.type.trimmed(), r.templateCode, r.file.trimmed(),
                r.question, r.answer, r.questionFonts.name, r.questionFonts.size, r.questionFonts.color,
                r.questionFonts.enabled ? 1 : 0, r.answerFonts.name, r.answerFonts.size, r.answerFonts.color,
                r.answerFonts.enabled ? 1 : 0});
}

} // namespace

QStringList questionTypes()
{
    return {QStringLiteral("单选题"), QStringLiteral("多选题"), QStringLiteral("判断题"), QStringLiteral("填空题"),
            QStringLiteral("问答题")};
}

QStringList templateCaptions()
{
    // A caption's position is its stored code, so reordering this list changes the meaning of
    // codes already in the bank.
    return {QStringLiteral("默认题"), QStringLiteral("图片题"), QStringLiteral("视频题"), QStringLiteral("声音题"),
            QStringLiteral("PPT题")};
}

QString templateCode(const QString &caption)
{
    const int index = int(templateCaptions().indexOf(caption.trimmed()));
    // indexOf gives -1 for an unlisted caption: the second caption yields "1", while a typed
    // "custom" is returned trimmed as "custom".
    return index >= 0 ? QString::number(index) : caption.trimmed();
}

QString templateCaption(const QString &code)
{
    bool ok = false;
    const int index = code.trimmed().toInt(&ok);
    // The round-trip check rejects any text that is not the exact decimal form of an index: "01"
    // and "+1" parse to 1 but are rejected, while " 1" passes after trimming.
    if (!ok || index < 0 || index >= templateCaptions().size() || code.trimmed() != QString::number(index))
        return QString();
    return templateCaptions().at(index);
}

bool categoryListsQuestions(int category) { return category >= 0 && category <= 5; }

bool categoryHasGroups(int category)
{
    return category == int(RoundCategory::PickGroup) || category == int(RoundCategory::Quick);
}

QuestionBank::QuestionBank(QSqlDatabase db)
    : m_db(db)
{
}

QList<BankRound> QuestionBank::rounds(QString *error) const
{
    QList<BankRound> list;
    QSqlQuery q(m_db);
    // Ties in txno keep insertion order through rowid. On failure the empty list is returned, and
    // only error tells that apart from a bank without rounds.
    if (!q.exec(QStringLiteral("SELECT sttx, lb FROM sttx ORDER BY txno, rowid"))) {
        failed(q, error);
        return list;
    }
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toInt()});
    return list;
}

std::optional<BankRound> QuestionBank::round(const QString &name, QString *error) const
{
    QSqlQuery q(m_db);
    // nullopt means either a database error or no round of that name; when several rows share the
    // name, the one with the lowest txno is returned.
    q.prepare(QStringLiteral("SELECT sttx, lb FROM sttx WHERE sttx = ? ORDER BY txno LIMIT 1"));
    q.addBindValue(name);
    if (!q.exec()) {
        failed(q, error);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return BankRound {q.value(0).toString(), q.value(1).toInt()};
}

QList<QuestionRecord> QuestionBank::questions(const QString &round, QString *error) const
{
    QList<QuestionRecord> list;
    QSqlQuery q(m_db);
    // id breaks ties between questions with the same group and number, so the order is stable
    // across calls.
    q.prepare(QStringLiteral("SELECT %1 FROM question WHERE tx = ? ORDER BY xz, stno, id").arg(QLatin1String(kColumns)));
    q.addBindValue(round);
    if (!q.exec()) {
        failed(q, error);
        return list;
    }
    while (q.next()) {
        QuestionRecord r;
        r.id = q.value(0).toLongLong();
        r.round = q.value(1).toString();
        // A NULL group reads as an empty string, which is the same form groupValue turns back into
        // NULL on the next write.
        r.group = q.value(2).isNull() ? QString() : q.value(2).toString();
        r.number = q.value(3).toString();
        r.type = q.value(4).toString();
        r.templateCode = q.value(5).toString();
        r.file = q.value(6).toString();
        r.question = q.value(7).toString();
        r.answer = q.value(8).toString();
        // Columns 9 to 12 fill the question fonts and 13 to 16 the answer fonts, in name, size,
        // colour, enabled order; any nonzero flag reads as enabled.
        r.questionFonts = {q.value(9).toString(), q.value(10).toString(), q.value(11).toString(), q.value(12).toInt() != 0};
        r.answerFonts = {q.value(13).toString(), q.value(14).toString(), q.value(15).toString(), q.value(16).toInt() != 0};
        list.append(r);
    }
    return list;
}

QString QuestionBank::proposedNumber(const QList<QuestionRecord> &list)
{
    if (list.isEmpty())
        return QStringLiteral("1");
    bool ok = false;
    // Only the last record is read, so the list must be in questions() order: a last number of "7"
    // proposes "8", while "7a" falls back to "1".
    const qlonglong last = list.last().number.trimmed().toLongLong(&ok);
    return QString::number(ok ? last + 1 : 1);
}

bool QuestionBank::add(const QuestionRecord &r, QString *error) const
{
    QSqlQuery q(m_db);
    // The select column takes an empty literal rather than a bound value, which is why there are
    // sixteen placeholders for seventeen columns.
    q.prepare(QStringLiteral("INSERT INTO question (tx, xz, stno, type, tss, wenjian, question, answer, Fonts_Name, "
                             "Fonts_Size, Fonts_Color, YesShow, A_Fonts_Name, A_Fonts_Size, A_Fonts_Color, A_YesShow, "
                             "\"select\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"));
    bindFields(q, r);
    return q.exec() || failed(q, error);
}

bool QuestionBank::modify(const QuestionRecord &r, QString *error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE question SET tx = ?, xz = ?, stno = ?, type = ?, tss = ?, wenjian = ?, question = ?, "
                             "answer = ?, Fonts_Name = ?, Fonts_Size = ?, Fonts_Color = ?, YesShow = ?, A_Fonts_Name = ?, "
                             "A_Fonts_Size = ?, A_Fonts_Color = ?, A_YesShow = ? WHERE id = ?"));
    bindFields(q, r);
    // Bound after the sixteen fields so it fills the trailing WHERE id placeholder.
    q.addBindValue(r.id);
    if (!q.exec())
        return failed(q, error);
    // An UPDATE matching no row still executes without error, so a zero count is turned into a
    // failure here, e.g. for a record whose id is still 0.
    if (q.numRowsAffected() != 1) {
        if (error)
            *error = QStringLiteral("no question with id %1").arg(r.id);
        return false;
    }
    return true;
}

bool QuestionBank::remove(qint64 id, QString *error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM question WHERE id = ?"));
    q.addBindValue(id);
    // Deleting an id that does not exist still returns true; only a database error fails.
    return q.exec() || failed(q, error);
}

int QuestionBank::clear(const QString &round, QString *error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM question WHERE tx = ?"));
    q.addBindValue(round);
    if (!q.exec()) {
        failed(q, error);
        return -1;
    }
    // Gives 0 for a round without questions or with an unknown name.
    return q.numRowsAffected();
}

} // namespace qs
