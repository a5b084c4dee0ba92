/*
 * Translates between the texts and numbers stored in the contest tables and the program's enums.
 * Each fixed table pairs an enum value with its stored text: lookUp reads text back to a value and
 * nameOf gives a value's text. Digit-coded fields go through digitOf, and numeric codes are range-
 * or case-checked. Unreadable input gives nullopt, except buzz mode and timing direction, which
 * fall back to a default.
 */
#include "contestvalues.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qs {

namespace {

// Scans in table order and returns the first entry whose name equals the text with blanks trimmed;
// the match is exact, so case and inner spaces count.
template <typename E, std::size_t N>
std::optional<E> lookUp(const std::array<std::pair<E, const char16_t *>, N> &table, QStringView text)
{
    const QStringView t = text.trimmed();
    for (const auto &[value, name] : table)
        if (t == QStringView(name))
            return value;
    return std::nullopt;
}

// A value with no entry in the table yields an empty string rather than failing.
template <typename E, std::size_t N> QString nameOf(const std::array<std::pair<E, const char16_t *>, N> &table, E value)
{
    for (const auto &[v, name] : table)
        if (v == value)
            return QString::fromUtf16(name);
    return QString();
}

constexpr std::array<std::pair<ScreenMode, const char16_t *>, 3> kScreenModes {{
    {ScreenMode::Normal, u"NOT"},
    {ScreenMode::Presentation, u"PPT"},
    {ScreenMode::Console, u"抢答器"},
}};

constexpr std::array<std::pair<MenuFunction, const char16_t *>, 14> kMenuFunctions {{
    {MenuFunction::Contestants, u"选手"},
    {MenuFunction::Judges, u"评委"},
    {MenuFunction::Rounds, u"环节"},
    {MenuFunction::JudgesScoring, u"评分"},
    {MenuFunction::Vote, u"表决"},
    {MenuFunction::BuzzerConsole, u"抢答器"},
    {MenuFunction::Ranking, u"排名"},
    {MenuFunction::Scoreboard, u"分数"},
    {MenuFunction::RoundScores, u"环节分"},
    {MenuFunction::Awards, u"颁奖"},
    {MenuFunction::Countdown, u"计时"},
    {MenuFunction::Draw, u"抽签"},
    {MenuFunction::BackOffice, u"后台"},
    {MenuFunction::Quit, u"退出"},
}};

constexpr std::array<std::pair<PageKind, const char16_t *>, 4> kPageKinds {{
    {PageKind::Flash, u"Flash"},
    {PageKind::Video, u"视频"},
    {PageKind::Presentation, u"PPT"},
    {PageKind::Rules, u"图文"},
}};

// A single decimal digit, blanks around it ignored.
std::optional<int> digitOf(QStringView text)
{
    const QStringView t = text.trimmed();
    // Exactly one ASCII digit is accepted, so "12", "" and "a" all give nullopt.
    if (t.size() != 1 || t[0] < u'0' || t[0] > u'9')
        return std::nullopt;
    // The digit's code minus that of '0' gives its value, e.g. "7" gives 7.
    return t[0].unicode() - u'0';
}

} // namespace

std::optional<RoundCategory> roundCategoryOf(int lb)
{
    // Every integer from BuzzIn's value through Presentation's value is accepted, so the
    // categories are read as one unbroken range.
    if (lb < int(RoundCategory::BuzzIn) || lb > int(RoundCategory::Presentation))
        return std::nullopt;
    return RoundCategory(lb);
}

std::optional<RoundCategory> roundCategoryOf(QStringView text)
{
    // Stored text such as " 3 " reads as 3, while "10" is rejected by digitOf before any range
    // check.
    const std::optional<int> d = digitOf(text);
    return d ? roundCategoryOf(*d) : std::nullopt;
}

// Written as a plain number, which roundCategoryOf(text) reads back only while the value is a
// single digit.
QString roundCategoryText(RoundCategory category) { return QString::number(int(category)); }

// Unreadable text gives nullopt, which equals no category, so the answer is false.
bool isCategory(QStringView text, RoundCategory category) { return roundCategoryOf(text) == category; }

bool isCategory(QStringView text, std::initializer_list<RoundCategory> categories)
{
    const std::optional<RoundCategory> c = roundCategoryOf(text);
    return c && std::find(categories.begin(), categories.end(), *c) != categories.end();
}

QString screenModeText(ScreenMode mode) { return nameOf(kScreenModes, mode); }

std::optional<ScreenMode> screenModeOf(QStringView text) { return lookUp(kScreenModes, text); }

bool isScreenMode(QStringView text, ScreenMode mode) { return screenModeOf(text) == mode; }

BuzzMode buzzModeOf(QStringView text)
{
    // Unreadable text counts as 0, so it and any digit other than 1, 3 or 4 (such as 2) gives
    // ReadyBeep.
    switch (digitOf(text).value_or(0)) {
    case 1:
        return BuzzMode::ReadyCountdown;
    case 3:
        return BuzzMode::HostOpens;
    case 4:
        return BuzzMode::Free;
    default:
        return BuzzMode::ReadyBeep;
    }
}

TimingDirection timingDirectionOf(QStringView text)
{
    // Only the exact trimmed text 正计时 counts up; any other text, empty included, counts down.
    return text.trimmed() == u"正计时" ? TimingDirection::Up : TimingDirection::Down;
}

std::optional<ScoreMode> scoreModeOf(int stored)
{
    // Stored integers from Sum's value through RatioSum's value are taken as one unbroken range.
    if (stored < int(ScoreMode::Sum) || stored > int(ScoreMode::RatioSum))
        return std::nullopt;
    return ScoreMode(stored);
}

bool isScoreMode(int stored, ScoreMode mode) { return scoreModeOf(stored) == mode; }

bool isScoreMode(int stored, std::initializer_list<ScoreMode> modes)
{
    const std::optional<ScoreMode> m = scoreModeOf(stored);
    return m && std::find(modes.begin(), modes.end(), *m) != modes.end();
}

std::optional<ScreenCode> screenCodeFrom(int code)
{
    // The integer is cast first and then checked against the listed enumerators; any value not
    // listed leaves the switch and gives nullopt.
    switch (ScreenCode(code)) {
    case ScreenCode::SubMenu:
    case ScreenCode::JudgeIntroduction:
    case ScreenCode::ContestantIntroduction:
    case ScreenCode::JudgesScoring:
    case ScreenCode::Timer:
    case ScreenCode::JudgeScoreDisplay:
    case ScreenCode::ScoreDisplay:
    case ScreenCode::Voting:
    case ScreenCode::AudienceVoting:
    case ScreenCode::VoteResults:
    case ScreenCode::VoteDetails:
        return ScreenCode(code);
    }
    return std::nullopt;
}

QString menuFunctionName(MenuFunction function) { return nameOf(kMenuFunctions, function); }

// Menu captions are matched after trimming blanks, so " 排名 " still gives Ranking.
std::optional<MenuFunction> menuFunctionOf(QStringView caption) { return lookUp(kMenuFunctions, caption); }

QString pageKindName(PageKind kind) { return nameOf(kPageKinds, kind); }

std::optional<PageKind> pageKindOf(QStringView text) { return lookUp(kPageKinds, text); }

} // namespace qs
