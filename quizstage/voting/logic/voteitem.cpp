/*
 * Turns TP_XM rows into VoteItem values and reads voting rounds (sttx) and the audience (gz). keys
 * and keyString derive option keys from option text for ballot counting. loadVoteItem and
 * loadVoteItems share kItemColumns and itemOf, so the column order must match the indexes itemOf
 * reads. Functions taking ok report only whether the query ran; an empty result is not an error.
 */
#include "voteitem.h"

#include "core/commatext.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextDocument>
#include <QVariant>

namespace qs {

QString voteOptionKey(const QString &option)
{
    // Only the first dot splits: "A.赞成.x" gives "A", and ".x" gives "", which keys treats as no
    // key.
    const qsizetype dot = option.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : option.left(dot).trimmed();
}

QStringList voteOptions(const QString &optionsText)
{
    QStringList options;
    for (const QString &o : splitCommaText(optionsText))
        if (!o.isEmpty())
            options << o;
    return options;
}

QStringList VoteItem::keys() const
{
    QStringList out;
    for (const QString &o : options)
        if (const QString k = voteOptionKey(o); !k.isEmpty())
            out << k;
    return out;
}

QString VoteItem::keyString() const
{
    QString s;
    const QStringList k = keys();
    // Walks the keys backwards, so keys A, B, C give "CBA".
    for (qsizetype i = k.size() - 1; i >= 0; --i)
        s += k.at(i);
    return s;
}

std::optional<int> VoteItem::targetGroup() const
{
    bool ok = false;
    // " 3 " gives 3; "" or non-numeric text gives nullopt.
    const int n = target.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString VoteItem::detailRowKey() const
{
    // Grade scoring reads the rows of the scored group, named by the trimmed PFDX; every other
    // item reads rows keyed by its own number as text.
    if (type == votetype::audienceScoring() && scoringKind == votetype::gradeScoring())
        return target.trimmed();
    return QString::number(number);
}

QString VoteItem::plainText() const
{
    // Text that does not look like rich text is only trimmed, with no HTML parsing.
    if (!Qt::mightBeRichText(text))
        return text.trimmed();
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText().trimmed();
}

QImage VoteItem::picture() const
{
    // Captures the base64 payload of an img src data URI in either quote style; line breaks inside
    // the payload are allowed.
    static const QRegularExpression embedded(
        QStringLiteral("<img[^>]*\\bsrc\\s*=\\s*[\"']data:image/[^;,\"']*;base64,([A-Za-z0-9+/=\\s]+)[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator it = embedded.globalMatch(text);
    // Matches are tried in document order, and the first payload that decodes to a non-null image
    // is returned.
    while (it.hasNext()) {
        const QByteArray data = QByteArray::fromBase64(it.next().captured(1).toLatin1());
        const QImage image = QImage::fromData(data);
        if (!image.isNull())
            return image;
    }
    return {};
}

namespace {

// The order here fixes the indexes 0 to 9 used by itemOf.
const char *const kItemColumns = "TX, BH, TP_SZ, TP_LX, DF_LB, JF_FS, XXIS, XXS, PFDX, RICH_MEMO";

VoteItem itemOf(const QSqlQuery &q)
{
    VoteItem v;
    v.round = q.value(0).toString();
    v.number = q.value(1).toInt();
    v.options = voteOptions(q.value(2).toString());
    v.type = q.value(3).toString().trimmed();
    v.scoringKind = q.value(4).toString().trimmed();
    v.scoring = q.value(5).toString().trimmed();
    // Any nonzero XXIS turns the limit on.
    v.limitChoices = q.value(6).toInt() != 0;
    v.maxChoices = q.value(7).toInt();
    v.target = q.value(8).toString();
    // Rich text is kept as UTF-8 bytes.
    const QVariant memo = q.value(9);
    // A column returned as bytes is decoded as UTF-8; anything else is read as a string.
    v.text = memo.typeId() == QMetaType::QByteArray ? QString::fromUtf8(memo.toByteArray()) : memo.toString();
    return v;
}

} // namespace

std::optional<VoteItem> loadVoteItem(QSqlDatabase db, const QString &round, int number, bool *ok)
{
    QSqlQuery q(db);
    // The round matches case-insensitively. For duplicate rows, LIMIT 1 with rowid order picks the
    // earliest.
    q.prepare(QStringLiteral("SELECT %1 FROM TP_XM WHERE TX = ? COLLATE NOCASE AND BH = ? ORDER BY rowid LIMIT 1")
                  .arg(QLatin1String(kItemColumns)));
    q.addBindValue(round);
    q.addBindValue(number);
    const bool done = q.exec();
    // ok is true even when no row matches; the caller then gets nullopt.
    if (ok)
        *ok = done;
    if (!done || !q.next())
        return std::nullopt;
    return itemOf(q);
}

QList<VoteItem> loadVoteItems(QSqlDatabase db, const QString &round, bool *ok)
{
    QList<VoteItem> items;
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT %1 FROM TP_XM WHERE TX = ? COLLATE NOCASE ORDER BY BH, rowid").arg(QLatin1String(kItemColumns)));
    q.addBindValue(round);
    const bool done = q.exec();
    if (ok)
        *ok = done;
    while (done && q.next())
        items << itemOf(q);
    return items;
}

bool hasVoteItems(QSqlDatabase db)
{
    QSqlQuery q(db);
    // Returns false both when the query fails and when the table is empty.
    return q.exec(QStringLiteral("SELECT 1 FROM TP_XM LIMIT 1")) && q.next();
}

QStringList voteRounds(QSqlDatabase db, bool *ok)
{
    QStringList rounds;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT sttx FROM sttx WHERE lb = ? ORDER BY txno, rowid"));
    q.addBindValue(7);
    const bool done = q.exec();
    if (ok)
        *ok = done;
    while (done && q.next())
        rounds << q.value(0).toString();
    return rounds;
}

QString voteRoundTime(QSqlDatabase db, const QString &round)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT dtsj FROM sttx WHERE sttx = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"));
    q.addBindValue(round);
    // Returns "" when the query fails or no round matches.
    return q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
}

QList<AudienceMember> loadAudience(QSqlDatabase db, bool *ok)
{
    QList<AudienceMember> out;
    QSqlQuery q(db);
    const bool done = q.exec(QStringLiteral("SELECT bh, name, ComID, TP FROM gz ORDER BY bh, rowid"));
    if (ok)
        *ok = done;
    while (done && q.next())
        out << AudienceMember {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString().trimmed(), q.value(3).toString()};
    return out;
}

int audienceCount(QSqlDatabase db)
{
    QSqlQuery q(db);
    // Returns 0 when the query fails.
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM gz")) && q.next() ? q.value(0).toInt() : 0;
}

} // namespace qs
