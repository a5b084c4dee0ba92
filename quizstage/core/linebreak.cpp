#include "linebreak.h"

namespace qs {

namespace {

// Letters, digits and the marks inside Latin words and numbers: a line does
// not end inside a run of them.
bool isWordChar(QChar c)
{
    if (c.unicode() < 0x80)
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('@')
            || c == QLatin1Char('#') || c == QLatin1Char('&');
    // Latin, Greek and Cyrillic letters beyond ASCII; Chinese, kana and
    // hangul break between any two characters.
    return c.unicode() < 0x2E80 && c.isLetterOrNumber();
}

bool isBreakingSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x3000); }

// The last character before `pos` that is not a space; a null QChar when none.
QChar lastNonSpaceBefore(QStringView text, qsizetype pos)
{
    while (pos > 0 && isBreakingSpace(text[pos - 1]))
        --pos;
    return pos > 0 ? text[pos - 1] : QChar();
}

bool isLineEnd(QChar c) { return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }

} // namespace

bool isOpeningPunctuation(QChar c)
{
    static const QString opening = QStringLiteral("([{<（［｛〈《「『【〔〖〘〚“‘«￥＄$£¥＃");
    return opening.contains(c);
}

bool isClosingPunctuation(QChar c)
{
    static const QString closing = QStringLiteral(")]}>,.;:?!%）］｝〉》」』】〕〗〙〛”’»，。、；：？！．％‰℃·・…—～");
    return closing.contains(c);
}

bool mayBreakAt(QStringView text, qsizetype pos)
{
    if (pos <= 0 || pos >= text.size())
        return false;
    const QChar before = text[pos - 1];
    const QChar after = text[pos];
    if (before.isHighSurrogate() && after.isLowSurrogate())
        return false;
    if (before == QChar(kWordJoiner) || after == QChar(kWordJoiner))
        return false;
    if (isBreakingSpace(after))
        return false;            // spaces stay at the end of their line
    if (isBreakingSpace(before)) // "（ ）": spaces do not free the marks around them
        return !isClosingPunctuation(after) && !isOpeningPunctuation(lastNonSpaceBefore(text, pos));
    if (isOpeningPunctuation(before) || isClosingPunctuation(after))
        return false;
    // Straight quotes open or close: keep them to their word on both sides.
    if (before == QLatin1Char('"') || before == QLatin1Char('\'') || after == QLatin1Char('"') || after == QLatin1Char('\''))
        return false;
    if (isWordChar(before) && isWordChar(after))
        return false;
    return true;
}

QStringList breakLines(QStringView text, int maxWidth, const std::function<int(QStringView)> &widthOf)
{
    QStringList lines;
    const auto trimEnd = [](QStringView s) {
        while (!s.isEmpty() && isBreakingSpace(s.back()))
            s.chop(1);
        return s;
    };
    for (QStringView paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        qsizetype start = 0;
        while (start < paragraph.size()) {
            // The longest prefix that fits, then back to the last place a
            // line may end.
            qsizetype end = start + 1;
            if (paragraph[start].isHighSurrogate() && end < paragraph.size())
                ++end;
            while (end < paragraph.size()) {
                qsizetype next = end + 1;
                if (paragraph[end].isHighSurrogate() && next < paragraph.size())
                    ++next;
                if (widthOf(trimEnd(paragraph.mid(start, next - start))) > maxWidth)
                    break;
                end = next;
            }
            if (end < paragraph.size()) {
                qsizetype cut = end;
                while (cut > start && !mayBreakAt(paragraph, cut))
                    --cut;
                if (cut > start)
                    end = cut;
                // No place to end the line: cut where it is full.
            }
            lines << trimEnd(paragraph.mid(start, end - start)).toString();
            start = end;
            while (start < paragraph.size() && isBreakingSpace(paragraph[start]))
                ++start;
        }
    }
    return lines;
}

QList<TextEdit> punctuationEdits(QStringView text)
{
    QList<TextEdit> out;
    qsizetype pos = 1;
    while (pos < text.size()) {
        const QChar before = text[pos - 1];
        const QChar after = text[pos];
        if (isBreakingSpace(after) && !isBreakingSpace(before)) {
            // A run of spaces after an opening mark or before a closing one
            // ("（ ）", "甲 ，"): layouts end lines after any space, so the
            // run becomes no-break spaces.
            qsizetype end = pos;
            while (end < text.size() && isBreakingSpace(text[end]))
                ++end;
            const bool bound = isOpeningPunctuation(before) || (end < text.size() && isClosingPunctuation(text[end]));
            if (bound) {
                QString blanks;
                for (qsizetype i = pos; i < end; ++i)
                    blanks += text[i] == QChar(0x3000) ? QStringLiteral("\u00A0\u00A0\u00A0") : QStringLiteral("\u00A0");
                out.push_back({pos, end - pos, blanks});
            }
            pos = end + 1;
            continue;
        }
        if (isBreakingSpace(after) || isBreakingSpace(before) || isLineEnd(before) || isLineEnd(after)
            || before == QChar(kWordJoiner) || after == QChar(kWordJoiner)
            || (before.isHighSurrogate() && after.isLowSurrogate())) {
            ++pos;
            continue;
        }
        if ((isOpeningPunctuation(before) || isClosingPunctuation(after)) && !mayBreakAt(text, pos))
            out.push_back({pos, 0, QString(QChar(kWordJoiner))});
        ++pos;
    }
    return out;
}

QString bindPunctuation(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    qsizetype from = 0;
    for (const TextEdit &edit : punctuationEdits(text)) {
        out += text.mid(from, edit.position - from);
        out += edit.insert;
        from = edit.position + edit.removeLength;
    }
    out += text.mid(from);
    return out;
}

} // namespace qs
