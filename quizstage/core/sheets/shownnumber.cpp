/*
 * Turns a number plus a spreadsheet format code into the text a cell shows. shownNumber picks a
 * section by sign or zero, and tokenize splits it into literals, digit runs and date codes. Any
 * date code sends the section to dateTimeText; otherwise digitsText fills the first digit run and
 * literals stay around it. generalNumber covers empty, General and '@' codes and the fallbacks,
 * while builtinNumberFormat supplies codes for built-in ids.
 */
#include "shownnumber.h"

#include "core/numbers.h"

#include <QDate>
#include <QList>
#include <QTime>

#include <cmath>

namespace qs {

namespace {

// Integral values below 1e15 in magnitude print whole, so 3.0 gives "3". Others use 15 significant
// digits with the exponent letter raised, so 1e20 gives "1E+20".
QString generalNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1String("e+"), QLatin1String("E+")).replace(QLatin1String("e-"), QLatin1String("E-"));
    return text;
}

// One token of a format section: literal text, or a placeholder run.
struct Token
{
    // A Digits token holds a whole placeholder run, exponent included, so digitsText sees
    // "0.00E+00" as one pattern.
    enum class Kind { Literal, Digits, Date } kind;
    QString text; // literal text, digit pattern, or date code in lower case
};

// The sections of a format code split at unquoted ';'.
QStringList sections(const QString &code)
{
    // A backslash carries the next character with it, so an escaped ';' or '"' neither splits nor
    // toggles quoting. Quotes stay in the parts for tokenize. "0;;" gives three parts, the last
    // two empty.
    QStringList parts;
    QString current;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"')
            quoted = !quoted;
        if (c == u'\\' && i + 1 < code.size()) {
            current += c;
            current += code[++i];
            continue;
        }
        if (c == u';' && !quoted) {
            parts.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    parts.append(current);
    return parts;
}

bool isDateLetter(QChar c)
{
    const QChar l = c.toLower();
    return l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's' || l == u'e';
}

bool isDigitPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u'?' || c == u'.' || c == u',' || c == u'%'; }

QList<Token> tokenize(const QString &section, bool *hasDate, bool *hasAmPm, bool *elapsedHours)
{
    QList<Token> tokens;
    auto literal = [&tokens](const QString &text) {
        if (!tokens.isEmpty() && tokens.last().kind == Token::Kind::Literal)
            tokens.last().text += text;
        else
            tokens.append({Token::Kind::Literal, text});
    };
    for (int i = 0; i < section.size();) {
        const QChar c = section[i];
        if (c == u'"') {
            const int end = section.indexOf(u'"', i + 1);
            literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? int(section.size()) : end + 1;
        } else if (c == u'\\' && i + 1 < section.size()) {
            literal(section.mid(i + 1, 1));
            i += 2;
        } else if (c == u'[') {
            // Colours, conditions and locales are not shown; [h] [mm] [ss]
            // are elapsed times.
            const int end = section.indexOf(u']', i);
            // Only a bracket holding one letter repeated, as in "[h]" or "[mm]", becomes a token.
            // "[Red]", "[hm]" and locale tags are skipped whole, and an unclosed bracket skips to
            // the end.
            const QString inside = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's')
                && inside.count(inside[0]) == inside.size()) {
                tokens.append({Token::Kind::Date, QLatin1Char('[') + inside + QLatin1Char(']')});
                *hasDate = true;
                if (inside[0] == u'h')
                    *elapsedHours = true;
            }
            i = end < 0 ? int(section.size()) : end + 1;
        } else if (c == u'_' && i + 1 < section.size()) {
            literal(QStringLiteral(" "));
            i += 2;
        } else if (c == u'*' && i + 1 < section.size()) {
            i += 2; // fill character: nothing in a text
        } else if (section.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            tokens.append({Token::Kind::Date, QStringLiteral("am/pm")});
            *hasAmPm = true;
            i += 5;
        } else if (section.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            tokens.append({Token::Kind::Date, QStringLiteral("a/p")});
            *hasAmPm = true;
            i += 3;
        } else if (isDateLetter(c)) {
            // A run of one letter in either case makes one lower-case token, so "YYYY" gives
            // "yyyy". A change of letter starts a new token, as in "mmdd".
            int end = i;
            while (end < section.size() && section[end].toLower() == c.toLower())
                ++end;
            tokens.append({Token::Kind::Date, section.mid(i, end - i).toLower()});
            *hasDate = true;
            i = end;
        } else if (isDigitPlaceholder(c)) {
            int end = i;
            // The run also takes an 'E' or 'e' followed by a sign, and that sign, so the exponent
            // stays in the digit pattern.
            while (end < section.size()
                   && (isDigitPlaceholder(section[end])
                       || ((section[end] == u'E' || section[end] == u'e') && end + 1 < section.size()
                           && (section[end + 1] == u'+' || section[end + 1] == u'-'))
                       || ((section[end] == u'+' || section[end] == u'-') && end > i
                           && (section[end - 1] == u'E' || section[end - 1] == u'e'))))
                ++end;
            tokens.append({Token::Kind::Digits, section.mid(i, end - i)});
            i = end;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    return tokens;
}

QString groupThousands(const QString &digits)
{
    // A comma goes before each digit that leaves a multiple of three digits after it, so "1234567"
    // gives "1,234,567".
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits[i];
    }
    return grouped;
}

// A positive number in one digit pattern such as "#,##0.00", "0%" or "0.00E+00".
QString digitsText(double value, const QString &pattern)
{
    const int exponentAt = int(pattern.indexOf(u'E', 0, Qt::CaseInsensitive));
    const QString mantissa = exponentAt >= 0 ? pattern.left(exponentAt) : pattern;
    const int point = int(mantissa.indexOf(u'.'));
    // decimals counts the '0', '#' and '?' after the point, so "0.0#" asks for two decimals.
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1; i < mantissa.size(); ++i)
            decimals += (mantissa[i] == u'0' || mantissa[i] == u'#' || mantissa[i] == u'?') ? 1 : 0;
    // Every '%' multiplies by 100, so "0%" with 0.853 works on 85.3 and shows "85%".
    const int percents = int(pattern.count(u'%'));
    for (int i = 0; i < percents; ++i)
        value *= 100;
    const QString integerPart = point >= 0 ? mantissa.left(point) : mantissa;
    // Grouping needs a comma before the last integer character; commas that end the part only
    // scale.
    const bool thousands = integerPart.contains(u',') && integerPart.indexOf(u',') < integerPart.size() - 1;
    // Trailing commas scale by thousands.
    for (int i = int(integerPart.size()) - 1; i >= 0 && integerPart[i] == u','; --i)
        value /= 1000;
    const int minInteger = int(integerPart.count(u'0'));

    if (exponentAt >= 0) {
        // This mantissa is rounded by QString::number and never grouped, so 12345 with "0.00E+00"
        // gives "1.23E+04". The exponent is padded to the pattern's '0' count, and '+' shows only
        // when the pattern has one.
        QString text = QString::number(value, 'E', decimals);
        const int e = int(text.indexOf(u'E'));
        const int exponent = text.mid(e + 1).toInt();
        const int expDigits = int(pattern.mid(exponentAt).count(u'0'));
        const QString sign = exponent < 0            ? QStringLiteral("-")
            : pattern.mid(exponentAt + 1, 1) == u"+" ? QStringLiteral("+")
                                                     : QString();
        return text.left(e) + u'E' + sign + QString::number(std::abs(exponent)).rightJustified(qMax(1, expDigits), u'0');
    }

    // Rounded half away from zero as shown in scores, so that 85.55 (stored
    // as 85.5499...) shows as 85.6.
    const QString text = formatScore(value, decimals);
    QString whole = text;
    QString fraction;
    if (decimals > 0) {
        whole = text.section(u'.', 0, 0);
        fraction = text.section(u'.', 1);
        // '#' decimals drop trailing zeros beyond the '0' ones.
        int required = 0;
        // required counts the '0's right after the point. With 3.5, "0.0#" chops "3.50" to "3.5",
        // while "0.00" keeps "3.50".
        for (int i = point + 1; i < mantissa.size() && mantissa[i] == u'0'; ++i)
            ++required;
        while (fraction.size() > required && fraction.endsWith(u'0'))
            fraction.chop(1);
    }
    // With no '0' in the integer part, a zero whole disappears, so "#.##" with 0.5 gives ".5".
    if (whole == u"0" && minInteger == 0)
        whole.clear();
    // Trace: "#,##0," with 12345678 scales to 12345.678, rounds to "12346" and groups to "12,346".
    if (thousands)
        whole = groupThousands(whole);
    whole = whole.rightJustified(minInteger, u'0');
    QString result = whole;
    // A point in the pattern is always shown, so "0.#" with 2 gives "2.".
    if (point >= 0)
        result += u'.' + fraction;
    result += QString(percents, u'%');
    return result;
}

QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

QString dateTimeText(double serial, const QList<Token> &tokens, bool hasAmPm, bool date1904)
{
    // Negative serials and serials past the limit fall back to general text.
    if (serial < 0 || serial > 2958466) // after 9999-12-31
        return generalNumber(serial);
    // Round to the millisecond and split into day and time of day.
    qint64 totalMs = qint64(std::llround(serial * 86400000.0));
    // Splitting one rounded millisecond count keeps day and time consistent; serial 1.5 gives day
    // 1 and 43,200,000 ms, that is 12:00:00.
    qint64 day = totalMs / 86400000;
    const qint64 msOfDay = totalMs % 86400000;
    QDate date;
    // In the 1900 system serial 1 is 1900-01-01 and serials above 60 step back one day, so 61 is
    // 1900-03-01. Serial 60 leaves the date invalid, and the fields below read 1900-02-29.
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(day);
    } else if (day == 60) {
        date = QDate(); // 29 February 1900, which Excel counts
    } else {
        date = QDate(1899, 12, 31).addDays(day < 60 ? day : day - 1);
    }
    const int year = date.isValid() ? date.year() : 1900;
    const int month = date.isValid() ? date.month() : 2;
    const int dayOfMonth = date.isValid() ? date.day() : 29;
    // A time that rounds up to midnight stays at 23:59:59, since the date is already fixed.
    int seconds = int(std::llround(double(msOfDay) / 1000.0));
    // Elapsed codes use the whole serial, so 1.5 days gives 36 with "[h]" and 2160 with "[mm]".
    const qint64 elapsedSeconds = qint64(std::llround(serial * 86400.0));
    if (seconds == 86400)
        seconds = 86399;
    const int hour = seconds / 3600;
    const int minute = seconds / 60 % 60;
    const int second = seconds % 60;

    static const char *const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    static const char *const dayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

    QString out;
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &token = tokens[i];
        if (token.kind != Token::Kind::Date) {
            out += token.text;
            continue;
        }
        const QString &t = token.text;
        const QChar letter = t[0];
        // 'm' is minutes right after hours or right before seconds.
        auto isMinute = [&tokens, i]() {
            for (int j = i - 1; j >= 0; --j)
                if (tokens[j].kind == Token::Kind::Date)
                    return tokens[j].text.startsWith(u'h') || tokens[j].text.startsWith(QLatin1String("[h"));
            return false;
        };
        auto beforeSeconds = [&tokens, i]() {
            for (int j = i + 1; j < tokens.size(); ++j)
                if (tokens[j].kind == Token::Kind::Date)
                    return tokens[j].text.startsWith(u's') || tokens[j].text.startsWith(QLatin1String("[s"));
            return false;
        };
        if (letter == u'[') {
            const QChar unit = t[1];
            const qint64 amount = unit == u'h' ? elapsedSeconds / 3600 : unit == u'm' ? elapsedSeconds / 60 : elapsedSeconds;
            out += QString::number(amount).rightJustified(int(t.size()) - 2, u'0');
        } else if (letter == u'y' || letter == u'e') {
            // 'y' or "yy" gives two digits (2024 gives "24"); longer 'y' runs and any 'e' run give
            // the full year.
            out += t.size() <= 2 && letter == u'y' ? twoDigits(year % 100) : QString::number(year);
        } else if (letter == u'm' && t.size() <= 2 && (isMinute() || beforeSeconds())) {
            out += t.size() == 2 ? twoDigits(minute) : QString::number(minute);
        } else if (letter == u'm') {
            // By length, 1 and 2 give the month number, 3 the short English name and 5 its first
            // letter. Any other length gives the full name.
            if (t.size() == 1)
                out += QString::number(month);
            else if (t.size() == 2)
                out += twoDigits(month);
            else if (t.size() == 3)
                out += QString::fromLatin1(monthNames[month - 1]).left(3);
            else if (t.size() == 5)
                out += QString::fromLatin1(monthNames[month - 1]).left(1);
            else
                out += QString::fromLatin1(monthNames[month - 1]);
        } else if (letter == u'd') {
            // QDate numbers Monday as 1, matching the order of dayNames.
            const int weekday = date.isValid() ? date.dayOfWeek() : 3; // 1900-02-29 "was" a Wednesday
            if (t.size() == 1)
                out += QString::number(dayOfMonth);
            else if (t.size() == 2)
                out += twoDigits(dayOfMonth);
            else if (t.size() == 3)
                out += QString::fromLatin1(dayNames[weekday - 1]).left(3);
            else
                out += QString::fromLatin1(dayNames[weekday - 1]);
        } else if (letter == u'h') {
            int h = hour;
            // An AM/PM marker anywhere in the section makes hours run 1 to 12, so 13:05 shows 1
            // and 0:30 shows 12.
            if (hasAmPm) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += t.size() >= 2 ? twoDigits(h) : QString::number(h);
        } else if (letter == u's') {
            out += t.size() >= 2 ? twoDigits(second) : QString::number(second);
        } else if (t == u"am/pm") {
            out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        } else if (t == u"a/p") {
            out += hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
        }
    }
    return out;
}

} // namespace

QString builtinNumberFormat(int id)
{
    // Ids without a case, 0 among them, give "" and so read as general in shownNumber.
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 14:
        return QStringLiteral("yyyy/m/d");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("yyyy/m/d h:mm");
    // These ids share one year-month-day layout with 年, 月 and 日 as quoted literals.
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 34:
    case 35:
    case 36:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 57:
    case 58:
        return QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
    case 32:
    case 33:
    case 55:
    case 56:
        return QStringLiteral("h\"时\"mm\"分\"");
    case 37:
        // The second section, for negatives, puts the magnitude in parentheses, and shownNumber
        // then adds no sign.
        return QStringLiteral("#,##0 ;(#,##0)");
    case 38:
        return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39:
        return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40:
        return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mm:ss.0");
    case 48:
        return QStringLiteral("##0.0E+0");
    default:
        return {};
    }
}

QString shownNumber(double value, const QString &formatCode, bool date1904)
{
    // An empty code, General, '@' or a non-finite value all take the general format.
    if (formatCode.isEmpty() || formatCode.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || formatCode == u"@"
        || !std::isfinite(value))
        return generalNumber(value);
    const QStringList parts = sections(formatCode);
    QString section = parts[0];
    bool negativeSection = false;
    // A non-empty second section handles negatives and a non-empty third handles zero; an empty
    // one falls back to the first. Trace: "#,##0 ;(#,##0)" with -1234 picks "(#,##0)" and, with
    // formatScore giving "1234", shows "(1,234)".
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty()) {
        section = parts[1];
        negativeSection = true;
    } else if (value == 0 && parts.size() > 2 && !parts[2].isEmpty()) {
        section = parts[2];
    }
    if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || section == u"@")
        return generalNumber(value);

    bool hasDate = false;
    bool hasAmPm = false;
    bool elapsedHours = false;
    const QList<Token> tokens = tokenize(section, &hasDate, &hasAmPm, &elapsedHours);
    // A date section gets the signed value, so a negative serial falls back to general text.
    if (hasDate)
        return dateTimeText(value, tokens, hasAmPm, date1904);

    const double magnitude = std::fabs(value);
    QString out;
    bool anyDigits = false;
    for (const Token &token : tokens) {
        // Only the first digit run receives the number; later runs add nothing, while all literals
        // keep their places.
        if (token.kind == Token::Kind::Digits && !anyDigits) {
            out += digitsText(magnitude, token.text);
            anyDigits = true;
        } else if (token.kind != Token::Kind::Digits) {
            out += token.text;
        }
    }
    // A section of literals alone shows them, so "\"none\"" gives "none". A section with nothing
    // left, such as "[Red]", falls back to general.
    if (!anyDigits)
        return out.isEmpty() ? generalNumber(value) : out;
    // A negative number in a one-section format gets its sign.
    if (value < 0 && !negativeSection)
        out.prepend(u'-');
    return out;
}

} // namespace qs
