/*
 * Builds the question screen's command bar and key map from the caption functions in `command`.
 * questionBarItems picks a fixed layout by screen mode first, then by round category.
 * questionCommandForKey maps Qt keys to the same captions. questionKeyTable and isControlCommand
 * are both derived from those captions, so a caption string identifies one command across the bar,
 * the keys and the dispatch.
 */
#include "questioncommands.h"

#include <Qt>
#include <utility>

namespace qs {

namespace {
// The two box items carry an empty caption; BarItem equality compares both kind and caption.
BarItem cap(const QString &caption) { return {BarItem::Kind::Caption, caption}; }
const BarItem kContestant {BarItem::Kind::ContestantBox, QString()};
const BarItem kPoints {BarItem::Kind::PointsBox, QString()};
} // namespace

QList<BarItem> questionBarItems(const QString &mode, const QString &category)
{
    using namespace command;
    // Screen mode is checked before category. In presentation mode only a Presentation round gets
    // "预备" and "违例"; every other category, BuzzIn included, gets the shorter bar without "答案" or
    // "随机".
    if (isScreenMode(mode, ScreenMode::Presentation)) {
        if (isCategory(category, RoundCategory::Presentation))
            return {cap(ready()),  cap(reset()), cap(timing()), cap(score()), cap(add()),
                    cap(deduct()), cap(foul()),  kContestant,   kPoints,      cap(back())};
        return {cap(timing()), cap(reset()), cap(score()), cap(add()), cap(deduct()), kContestant, kPoints, cap(back())};
    }
    if (isCategory(category, RoundCategory::BuzzIn))
        return {cap(ready()), cap(timing()), cap(answer()), cap(score()), cap(add()), cap(deduct()),
                cap(foul()),  cap(reset()),  cap(random()), kContestant,  kPoints,    cap(back())};
    // An all-answer round has no scoring items at all. Any category not matched above gets the
    // last layout, which has no "预备" or "违例".
    if (isCategory(category, RoundCategory::AllAnswer))
        return {cap(timing()), cap(answer()), cap(reset()), cap(back())};
    return {cap(timing()), cap(answer()), cap(score()), cap(add()), cap(deduct()),
            cap(reset()),  cap(random()), kContestant,  kPoints,    cap(back())};
}

QString questionCommandForKey(int key)
{
    using namespace command;
    switch (key) {
    case Qt::Key_Escape:
        return back();
    case Qt::Key_Space:
        return pause();
    // Several keys can share one command: PageUp/Up, PageDown/Down, Equal/Plus and
    // Minus/Underscore.
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        return previous();
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        return next();
    case Qt::Key_C:
        return score();
    case Qt::Key_D:
        return answer();
    case Qt::Key_F:
        return reset();
    case Qt::Key_J:
        return timing();
    case Qt::Key_S:
        return random();
    case Qt::Key_T:
        return read();
    case Qt::Key_W:
        return foul();
    case Qt::Key_Z:
        return ready();
    case Qt::Key_F9:
        return play();
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return add();
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return deduct();
    default:
        return QString();
    }
}

QList<QuestionKey> questionKeyTable()
{
    // clang-format off
    const std::pair<int, const char *> keys[] = {
        {Qt::Key_Z, "Z"}, {Qt::Key_J, "J"}, {Qt::Key_Space, "空格"}, {Qt::Key_W, "W"}, {Qt::Key_Equal, "="},
        {Qt::Key_Minus, "-"}, {Qt::Key_C, "C"}, {Qt::Key_D, "D"}, {Qt::Key_F, "F"}, {Qt::Key_S, "S"},
        {Qt::Key_T, "T"}, {Qt::Key_F9, "F9"}, {Qt::Key_PageUp, "Page Up"}, {Qt::Key_PageDown, "Page Down"},
        {Qt::Key_Escape, "Esc"},
    };
    // clang-format on
    QList<QuestionKey> out;
    // Each command is looked up through questionCommandForKey, so a changed mapping shows up here
    // without editing this table.
    for (const auto &[key, name] : keys)
        out.append({QString::fromUtf8(name), questionCommandForKey(key)});
    return out;
}

bool isControlCommand(const QString &c)
{
    using namespace command;
    // These are the commands QuestionFlow::runCommand forwards to QuestionControl. "计时暂停" is among
    // them even though no bar layout shows it; it is reachable by the space key.
    return c == ready() || c == timing() || c == pause() || c == score() || c == add() || c == deduct() || c == foul();
}

} // namespace qs
