#pragma once
// The contest's vocabulary: round categories, screen modes, buzz-in phases
// and procedures, timing direction, scoring modes, the launcher's screen
// codes and the names the main menu and the launcher open screens by.
//
// The data module, the settings file and the database keep these as text or
// numbers (CurrentRound.Category "0".."8", ScreenMode "NOT", BuzzPhase 4,
// admin.JF_FS 1, ...). Text and numbers are converted here, in one place,
// with surrounding blanks ignored; everything else compares the enums.
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <optional>

namespace qs {

// ---------------------------------------------------------------------------
// Round categories (sttx.lb; CurrentRound.Category holds the digit as text).
enum class RoundCategory {
    BuzzIn = 0,       // 抢答
    Pick = 1,         // 选题
    PickGroup = 2,    // 选组
    Risk = 3,         // 风险
    Quick = 4,        // 快答
    AllAnswer = 5,    // 共答
    Scoring = 6,      // 评分
    Vote = 7,         // 表决
    Presentation = 8, // PPT
};

// The category `lb` stands for; nullopt outside 0..8.
std::optional<RoundCategory> roundCategoryOf(int lb);
// The category a text names ("0".."8"); nullopt for anything else.
std::optional<RoundCategory> roundCategoryOf(QStringView text);
// The digit stored for a category (also for a value outside 0..8 read from
// the database, which then keeps its number).
QString roundCategoryText(RoundCategory category);
// Whether `text` names `category` (or one of `categories`).
bool isCategory(QStringView text, RoundCategory category);
bool isCategory(QStringView text, std::initializer_list<RoundCategory> categories);

// ---------------------------------------------------------------------------
// Screen modes of the question screen (CurrentRound.ScreenMode).
enum class ScreenMode {
    Normal,       // "NOT": one question at a time
    Presentation, // "PPT": the round's presentation
    Console,      // "抢答器": the buzzer console
};
QString screenModeText(ScreenMode mode);
std::optional<ScreenMode> screenModeOf(QStringView text);
bool isScreenMode(QStringView text, ScreenMode mode);

// ---------------------------------------------------------------------------
// BuzzPhase: the state of the current question on the question screen (the
// data module keeps it as a number).
enum class BuzzPhase {
    Reset = 0,          // nothing armed
    Shown = 1,          // question shown in a buzz-in round, buzzing not open
    ReadyCountdown = 2, // the ready countdown runs
    Open = 3,           // buzzing open, the buzz window counts down
    Answering = 4,      // a contestant has the floor, or a question without buzz-in
    Finished = 6,       // time is up or a foul was judged
};
constexpr int buzzPhaseValue(BuzzPhase phase) { return static_cast<int>(phase); }

// Buzz-in procedure (QDQ_QDFS).
enum class BuzzMode {
    ReadyCountdown = 1, // "1": "3、2、1、开始"
    ReadyBeep = 2,      // "2": one-second beep
    HostOpens = 3,      // "3": the host's master unit opens buzzing
    Free = 4,           // "4": buzzing open at once, no ready phase
};
// "1".."4"; anything else is the catalogue default "2".
BuzzMode buzzModeOf(QStringView text);

// JS_JM_JSFS: "正计时" counts up, anything else counts down.
enum class TimingDirection { Down, Up };
TimingDirection timingDirectionOf(QStringView text);

// ---------------------------------------------------------------------------
// Scoring mode as stored in admin.JF_FS (ScoringMode).
enum class ScoreMode { Sum = 0, Average = 1, RatioSum = 2 };
std::optional<ScoreMode> scoreModeOf(int stored);
bool isScoreMode(int stored, ScoreMode mode);
bool isScoreMode(int stored, std::initializer_list<ScoreMode> modes);

// ---------------------------------------------------------------------------
// Screen codes of the launcher: the first two characters of a function
// module's FName.
enum class ScreenCode {
    SubMenu = 2,                // TF_kcb
    JudgeIntroduction = 5,      // TF_PWJS
    ContestantIntroduction = 7, // TF_XSJE
    JudgesScoring = 10,         // TF_BS
    Timer = 11,                 // TF_JSQ
    JudgeScoreDisplay = 12,     // TF_PF
    ScoreDisplay = 13,          // TF_DF
    Voting = 23,                // TF_TP
    AudienceVoting = 24,        // TF_GZTP
    VoteResults = 25,           // TF_TPJG
    VoteDetails = 26,           // TF_TPMX
};
constexpr int screenCodeValue(ScreenCode code) { return static_cast<int>(code); }
// The screen code a number stands for; nullopt for a number with no screen.
std::optional<ScreenCode> screenCodeFrom(int code);

// ---------------------------------------------------------------------------
// The main menu's functions (CaoZuo), by their captions. The built-in ones
// are also the launcher's command names of the screens they open.
enum class MenuFunction {
    Contestants,   // "选手": function module "选手"
    Judges,        // "评委": function module "评委"
    Rounds,        // "环节": the round menu
    JudgesScoring, // "评分": function module "演唱比赛"
    Vote,          // "表决": function module "观众投票"
    BuzzerConsole, // "抢答器": the question screen as buzzer console
    Ranking,       // "排名": the group ranking
    Scoreboard,    // "分数": the scoreboard
    RoundScores,   // "环节分": function module "成绩"
    Awards,        // "颁奖": the award screen
    Countdown,     // "计时": the countdown screen
    Draw,          // "抽签": the contestant draw
    BackOffice,    // "后台": the back office
    Quit,          // "退出"
};
QString menuFunctionName(MenuFunction function);
std::optional<MenuFunction> menuFunctionOf(QStringView caption);

// Kinds of the auxiliary pages (gz_read.lx), the launcher's page kinds.
enum class PageKind {
    Flash,        // "Flash": intermission movie (.SWF)
    Video,        // "视频": video intermission (.WMV, .MPG)
    Presentation, // "PPT": presentation screen
    Rules,        // "图文": rules page
};
QString pageKindName(PageKind kind);
std::optional<PageKind> pageKindOf(QStringView text);

// Function modules opened by name (GNMK keys of table FName).
namespace functionkey {
inline QString judgesScoring() { return QStringLiteral("演唱比赛"); } // category 6, "评分"
inline QString voting() { return QStringLiteral("观众投票"); }        // category 7, "表决"
inline QString roundScores() { return QStringLiteral("成绩"); }       // "环节分"
} // namespace functionkey

// Launcher commands of screens that other screens open by their class names
// (the round menu, the group selection, ...).
namespace screenkey {
inline QString questionBoard() { return QStringLiteral("TF_XT"); }
inline QString questionScreen() { return QStringLiteral("TF_STN"); }
inline QString groupSelection() { return QStringLiteral("TF_TXZ"); }
inline QString riskQuestions() { return QStringLiteral("TF_FXT"); }
} // namespace screenkey

} // namespace qs
