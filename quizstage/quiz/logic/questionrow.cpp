/*
 * Turns one row of the list query into a QuestionRow. QuestionRowReader resolves each expected
 * column name to an index once. readFrom then fetches values by index from either a QSqlRecord or
 * the live QSqlQuery. Integer and flag columns are converted leniently, so missing or malformed
 * values become defaults rather than errors.
 */
#include "questionrow.h"

#include "core/numbers.h"

#include <QVariant>

namespace qs {

namespace {

// The order here must match the Column enum; the static_assert in the constructor checks only the
// count.
const char *const kColumnNames[] = {
    "id",           "sttx",         "dtsj",          "fz",         "lb",         "ppt",         "stno",       "xz",
    "type",         "question",     "question_size", "Fonts_Name", "Fonts_Size", "Fonts_Color", "YesShow",    "answer",
    "A_Fonts_Name", "A_Fonts_Size", "A_Fonts_Color", "A_YesShow",  "wenjian",    "tss",         "haveselect",
};

// Any text that strToIntStrict does not accept reads as 0.
int integerOf(const QString &text) { return strToIntStrict(text).value_or(0); }

bool flagOf(const QString &text)
{
    const QString t = text.trimmed();
    // Example: "True" and "1" give true, while "0", "false" and any non-integer text give false.
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || strToIntStrict(t).value_or(0) != 0;
}

} // namespace

MediaKind mediaKindOf(const QString &tss)
{
    // Only the trimmed codes "1" to "4" name a media kind; anything else gives None.
    const QString t = tss.trimmed();
    if (t == QLatin1String("1"))
        return MediaKind::Picture;
    if (t == QLatin1String("2"))
        return MediaKind::Video;
    if (t == QLatin1String("3"))
        return MediaKind::Sound;
    if (t == QLatin1String("4"))
        return MediaKind::Presentation;
    return MediaKind::None;
}

// With 12 significant digits, binary noise is cut off, so 0.1 + 0.2 shows as "0.3".
QString pointsText(double value) { return QString::number(value, 'g', 12); }

// Each call builds a new reader and repeats the name lookups, so a reader should be reused for
// many rows.
QuestionRow QuestionRow::fromRecord(const QSqlRecord &record) { return QuestionRowReader(record).read(record); }

QuestionRowReader::QuestionRowReader(const QSqlRecord &columns)
{
    static_assert(sizeof(kColumnNames) / sizeof(kColumnNames[0]) == ColumnCount);
    // A column absent from the result gets index -1 from indexOf, and readFrom reads that column
    // as a null value.
    for (int c = 0; c < ColumnCount; ++c)
        m_index[c] = columns.indexOf(QLatin1String(kColumnNames[c]));
}

QuestionRow QuestionRowReader::read(const QSqlRecord &r) const { return readFrom(r); }

QuestionRow QuestionRowReader::read(const QSqlQuery &q) const { return readFrom(q); }

template <typename Source> QuestionRow QuestionRowReader::readFrom(const Source &r) const
{
    // A null value converts to 0 or to an empty string further down.
    const auto value = [&](Column c) { return m_index[c] < 0 ? QVariant() : r.value(m_index[c]); };
    const auto text = [&](Column c) { return value(c).toString(); };
    QuestionRow q;
    q.id = value(Id).toLongLong();
    q.roundName = text(Sttx);
    q.answerTime = text(Dtsj);
    const QVariant fz = value(Fz);
    // A NULL fz stays empty text instead of "0", so "no points" and "zero points" read
    // differently.
    q.points = fz.isNull() ? QString() : pointsText(fz.toDouble());
    q.category = text(Lb);
    q.roundPpt = text(Ppt);
    q.number = integerOf(text(Stno));
    q.group = text(Xz);
    q.type = text(Type);
    q.question = text(Question);
    q.questionSize = integerOf(text(QuestionSize));
    q.fontName = text(FontsName);
    q.fontSize = integerOf(text(FontsSize));
    q.fontColorIndex = integerOf(text(FontsColor));
    q.ownFont = flagOf(text(YesShow));
    q.answer = text(Answer);
    q.answerFontName = text(AFontsName);
    q.answerFontSize = integerOf(text(AFontsSize));
    q.answerColorIndex = integerOf(text(AFontsColor));
    q.answerOwnFont = flagOf(text(AYesShow));
    q.mediaFile = text(Wenjian);
    // A blank tss is set to "0", the same as the struct default.
    q.mediaKind = text(Tss).trimmed();
    if (q.mediaKind.isEmpty())
        q.mediaKind = QStringLiteral("0");
    // A NULL or non-numeric haveselect reads as not asked.
    q.asked = integerOf(text(HaveSelect)) != 0;
    return q;
}

} // namespace qs
