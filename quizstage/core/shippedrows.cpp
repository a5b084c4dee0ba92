/*
 * Defines the rows a new database ships with, as static tables for the admin settings, the JMGL
 * flags and main-menu entries, the SX layout elements, the FName and BJ module rows and the CaiDan
 * screen menus. installShippedRows writes them all in one transaction through insertAll, using
 * INSERT OR IGNORE so that rows whose keys already exist are left untouched. shippedRowProblems
 * checks the same tables for each expected row. The remaining public functions list element keys,
 * module names, flag names and picture paths from the same tables, so the installer, the checks
 * and the lists all draw on one source.
 */
#include "shippedrows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <iterator>
#include <vector>

namespace qs {

namespace {

// Stored colours are 0x00BBGGRR.
constexpr int kWhite = 0x00FFFFFF;
constexpr int kBlack = 0x00000000;
constexpr int kYellow = 0x0000FFFF;
constexpr int kGold = 0x0000D7FF;
constexpr int kRed = 0x000000FF;
constexpr int kGreen = 0x0000C000;
constexpr int kGrey = 0x00404040;
constexpr int kPanelBlue = 0x00603010;
constexpr int kDeepBlue = 0x00402010;

// Picture paths use backslashes and are stored exactly as written.
constexpr const char *kNumberButton = "button\\btf04.jpg";
constexpr const char *kMenuButton = "button\\btf02.jpg";

// Cell kinds of BuildCells.
constexpr int kCaptions = 0;
constexpr int kPictures = 1;
constexpr int kPictureButtons = 2;

// One SX row. Positions are in the 1024 × 768 stage; elements inside a
// panel (menu panel, judges' panel, buzzer bar) are relative to it.
struct Element
{
    // Fields map onto SX columns in insertAll: key to GNMK, name to SXName, picture to bj, rows
    // and cols to Hang and Lie, rowGap and colGap to HJ and LJ, backColor to MB_Color, kind to lb
    // and font to NAME. kind is written as a plain integer, so a row may use it for a colour, as
    // the all-answer indicator does with kGrey.
    const char *key;
    const char *name;
    int kind = kCaptions;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The default is a one-cell grid; 0 rows and 0 cols give a grid with no cells.
    int rows = 1;
    int cols = 1;
    int rowGap = 0;
    int colGap = 0;
    const char *font = "黑体";
    int size = 24;
    int color = kWhite;
    bool bold = true;
    bool trans = true;
    int backColor = kBlack;
    bool view = true;
    int ds = 0;
    int dj = 0;
    const char *picture = "";
};

// clang-format off
// The introduction screens of contestants ("7") and judges ("5"). Their
// "标题" grid would show the bare screen code, so it ships without cells.
std::vector<Element> introductionScreen(const char *key)
{
    // Both screens come from this one layout and differ only in key; each call returns fresh
    // copies, so one screen's rows can be changed without affecting the other.
    return {
        {.key = key, .name = "标题", .left = 412, .top = 40, .width = 200, .height = 60, .rows = 0, .cols = 0, .size = 36, .color = kGold},
        {.key = key, .name = "照片", .kind = kPictures, .left = 90, .top = 130, .width = 320, .height = 400},
        {.key = key, .name = "介绍", .left = 450, .top = 130, .width = 500, .height = 400, .size = 22, .bold = false},
        {.key = key, .name = "编号", .kind = kPictureButtons, .top = 600, .width = 64, .height = 52, .rows = 1, .cols = 12,
         .rowGap = 10, .colGap = 12, .color = kBlack, .picture = kNumberButton},
    };
}

// The judges' panel: names, photos and scores of five judges side by side.
std::vector<Element> judgesPanel(const char *key, int top)
{
    // Each grid is one row of five 150-pixel cells 30 pixels apart, placed at top, top + 50 and
    // top + 270.
    return {
        {.key = key, .name = "姓名", .left = 77, .top = top, .width = 150, .height = 40, .rows = 1, .cols = 5, .colGap = 30, .size = 26},
        {.key = key, .name = "照片", .kind = kPictures, .left = 77, .top = top + 50, .width = 150, .height = 190, .rows = 1, .cols = 5,
         .colGap = 30},
        {.key = key, .name = "分数", .left = 77, .top = top + 270, .width = 150, .height = 70, .rows = 1, .cols = 5, .colGap = 30,
         .size = 44, .color = kYellow},
    };
}

std::vector<Element> layoutElements()
{
    std::vector<Element> all;
    // Appends in call order; the order of all is the order of the SX inserts and of
    // shippedLayoutElements.
    auto add = [&all](const std::vector<Element> &more) { all.insert(all.end(), more.begin(), more.end()); };

    // The contestants' screen shows its module's display name as title.
    std::vector<Element> contestants = introductionScreen("7");
    // Gives the contestants' title one cell, while the judges' copy added next keeps rows and cols
    // at 0.
    contestants.front().rows = contestants.front().cols = 1;
    add(contestants);
    add(introductionScreen("5"));

    // Judges' scoring round. The menu panel sits above the bottom edge so
    // that the band between its top and 768 minus its height brings it up.
    add({
        {.key = "10", .name = "菜单面板", .top = 568, .width = 1024, .height = 150, .trans = false, .backColor = kPanelBlue},
        {.key = "10", .name = "选手编号排列", .kind = kPictureButtons, .top = 10, .width = 56, .height = 40, .rows = 1, .cols = 12,
         .rowGap = 6, .colGap = 8, .size = 20, .color = kBlack, .picture = kNumberButton},
        {.key = "10", .name = "菜单", .kind = kPictureButtons, .left = 220, .top = 60, .width = 84, .height = 36, .rows = 2, .cols = 6,
         .rowGap = 8, .colGap = 8, .size = 18, .color = kBlack, .picture = kMenuButton},
        {.key = "10", .name = "评分内容详细", .left = 112, .top = 110, .width = 800, .height = 440, .size = 22, .bold = false},
        {.key = "10", .name = "计时", .left = 312, .top = 200, .width = 400, .height = 200, .size = 120, .color = kYellow},
        {.key = "10", .name = "平均得分面板", .left = 212, .top = 110, .width = 600, .height = 440},
        {.key = "10", .name = "平均得分", .left = 40, .top = 30, .width = 520, .height = 60, .rows = 5, .cols = 1, .rowGap = 20,
         .colGap = 20, .size = 32},
        {.key = "10", .name = "平均分总分", .left = 40, .top = 30, .width = 520, .height = 60, .rows = 1, .cols = 1, .rowGap = 20,
         .size = 36, .color = kYellow},
        {.key = "10", .name = "分值颜色", .left = 40, .top = 330, .width = 520, .height = 90, .size = 72, .color = kRed},
        {.key = "10", .name = "标题", .left = 412, .top = 20, .width = 200, .height = 50, .rows = 0, .cols = 0, .size = 30, .color = kGold},
        {.key = "10", .name = "评分面板", .top = 90, .width = 1024, .height = 460},
        {.key = "10", .name = "比赛项目", .left = 260, .top = 120, .width = 280, .height = 38, .rows = 12, .cols = 1, .rowGap = 2,
         .size = 24},
        {.key = "10", .name = "比赛分数", .left = 560, .top = 120, .width = 200, .height = 38, .rows = 12, .cols = 1, .rowGap = 2,
         .size = 24, .color = kYellow},
        {.key = "10", .name = "最后得分面板", .left = 212, .top = 90, .width = 600, .height = 460, .size = 24, .trans = false,
         .backColor = kPanelBlue},
    });
    // The judges' panel rows for screen 10 follow its other elements, at an offset of 20.
    add(judgesPanel("10", 20));

    // Judges' score display.
    add({
        {.key = "12", .name = "平均得分面板", .left = 262, .top = 440, .width = 500, .height = 200, .trans = false,
         .backColor = kPanelBlue},
        {.key = "12", .name = "平均得分", .left = 20, .top = 10, .width = 460, .height = 40, .rows = 4, .cols = 1, .rowGap = 8,
         .size = 28},
        {.key = "12", .name = "菜单", .kind = kPictureButtons, .top = 715, .width = 100, .height = 36, .rows = 1, .cols = 3,
         .colGap = 12, .size = 18, .color = kBlack, .picture = kMenuButton},
        {.key = "12", .name = "标题", .left = 412, .top = 20, .width = 200, .height = 50, .rows = 0, .cols = 0, .size = 30, .color = kGold},
    });
    // Screen 12 uses the same panel, 20 pixels lower.
    add(judgesPanel("12", 40));

    // A group's score sheet.
    add({
        {.key = "13", .name = "比赛题目", .left = 312, .top = 30, .width = 400, .height = 60, .size = 40, .color = kGold},
        {.key = "13", .name = "姓名", .left = 80, .top = 120, .width = 300, .height = 50, .size = 32},
        {.key = "13", .name = "照片", .kind = kPictures, .left = 80, .top = 180, .width = 260, .height = 320},
        {.key = "13", .name = "选手简介", .left = 80, .top = 510, .width = 300, .height = 110, .size = 18, .bold = false},
        {.key = "13", .name = "比赛项目", .left = 420, .top = 120, .width = 300, .height = 38, .rows = 12, .cols = 1, .rowGap = 2,
         .size = 24},
        {.key = "13", .name = "比赛分数", .left = 740, .top = 120, .width = 200, .height = 38, .rows = 12, .cols = 1, .rowGap = 2,
         .size = 24, .color = kYellow},
        {.key = "13", .name = "编号", .kind = kPictureButtons, .top = 640, .width = 60, .height = 48, .rows = 1, .cols = 12,
         .colGap = 10, .color = kBlack, .picture = kNumberButton},
    });

    // Voting round: chart on the right; on the left the item number, the
    // audience numbers and the timer; the menu panel along the bottom.
    add({
        {.key = "23", .name = "菜单面板", .top = 568, .width = 1024, .height = 150, .trans = false, .backColor = kPanelBlue},
        {.key = "23", .name = "选手编号排列", .kind = kPictureButtons, .top = 10, .width = 56, .height = 40, .rows = 1, .cols = 12,
         .colGap = 8, .size = 20, .color = kBlack, .picture = kNumberButton},
        {.key = "23", .name = "菜单", .kind = kPictureButtons, .left = 220, .top = 60, .width = 84, .height = 36, .rows = 1, .cols = 8,
         .colGap = 8, .size = 18, .color = kBlack, .picture = kMenuButton},
        {.key = "23", .name = "计时", .left = 40, .top = 400, .width = 220, .height = 80, .size = 48, .color = kYellow, .trans = false},
        {.key = "23", .name = "观众编号面板", .left = 20, .top = 110, .width = 260, .height = 270, .bold = true, .trans = false,
         .backColor = kDeepBlue},
        // Audience numbers, 5 × 4 per page; `bj` holds the paging interval in seconds.
        {.key = "23", .name = "开始/停止", .left = 10, .top = 10, .width = 52, .height = 42, .rows = 5, .cols = 4, .rowGap = 10,
         .colGap = 12, .size = 22, .picture = "5"},
        {.key = "23", .name = "图表设置", .left = 290, .top = 20, .width = 714, .height = 530, .backColor = kWhite},
        {.key = "23", .name = "投票数目", .size = 16, .color = kBlack, .bold = false},
        // Marks show values and percentages with one decimal.
        {.key = "23", .name = "投票选项", .size = 16, .color = kBlack, .bold = false, .dj = 1},
        {.key = "23", .name = "标题", .left = 412, .top = 20, .width = 200, .height = 50, .rows = 0, .cols = 0, .size = 30, .color = kGold},
        {.key = "23", .name = "选手编号", .left = 40, .top = 30, .width = 120, .height = 60, .size = 40, .color = kYellow},
        {.key = "23", .name = "选手姓名", .left = 180, .top = 30, .width = 400, .height = 60, .size = 36},
        {.key = "23", .name = "选手照片", .kind = kPictures, .left = 40, .top = 110, .width = 200, .height = 250},
        {.key = "23", .name = "选手简介", .left = 260, .top = 110, .width = 700, .height = 250, .size = 22, .bold = false},
        {.key = "23", .name = "比赛题目", .left = 312, .top = 30, .width = 400, .height = 60, .size = 40, .color = kGold},
        {.key = "23", .name = "详细信息", .left = 112, .top = 120, .width = 800, .height = 420, .size = 28},
        {.key = "23", .name = "柱状图投票", .left = 290, .top = 20, .width = 714, .height = 530, .backColor = kWhite},
        {.key = "23", .name = "柱状图投票信息", .left = 290, .top = 20, .width = 714, .height = 40, .size = 20, .color = kBlack},
        {.key = "23", .name = "柱状图投票数目", .size = 16, .color = kBlack, .bold = false},
        {.key = "23", .name = "柱状图投票百分比", .size = 16, .color = kBlack, .bold = false},
    });

    // Audience voting, vote results, vote details.
    add({
        {.key = "24", .name = "比赛题目", .left = 312, .top = 30, .width = 400, .height = 60, .size = 40, .color = kGold},
        {.key = "24", .name = "姓名", .left = 60, .top = 120, .width = 220, .height = 44, .size = 28},
        {.key = "24", .name = "编号", .left = 60, .top = 170, .width = 80, .height = 44, .size = 28, .color = kYellow},
        {.key = "24", .name = "照片", .kind = kPictures, .left = 60, .top = 220, .width = 220, .height = 260},
        {.key = "24", .name = "选手简介", .left = 60, .top = 500, .width = 220, .height = 160, .size = 18, .bold = false},
        {.key = "25", .name = "选手简介", .left = 112, .top = 100, .width = 800, .height = 120, .size = 28},
        {.key = "26", .name = "选手简介", .left = 112, .top = 100, .width = 800, .height = 120, .size = 28},
    });

    // All-answer rounds on the question screen: one indicator per group
    // above a result table of five rows (号台, 选项, 答案, 得分, 成绩) and a
    // column per group. `lb` of "共答选手编号" is its background colour, `DJ`
    // its border colour, `MB_Color` the colour of a group that answered.
    add({
        {.key = "26", .name = "共答结果面板", .left = 12, .top = 505, .width = 1000, .height = 200, .trans = false,
         .backColor = kDeepBlue},
        {.key = "26", .name = "共答内容布局", .left = 5, .top = 5, .width = 105, .height = 28, .rows = 5, .cols = 9, .rowGap = 3,
         .colGap = 5, .size = 18, .dj = 64},
        {.key = "26", .name = "共答编号面板", .left = 12, .top = 445, .width = 1000, .height = 54},
        {.key = "26", .name = "共答选手编号", .kind = kGrey, .left = 162, .top = 452, .width = 70, .height = 40, .rowGap = 50,
         .colGap = 90, .size = 22, .trans = false, .backColor = kGreen, .view = false, .ds = 8, .dj = kWhite},
    });

    // Buzzer console: contestant grid in the control bar (two rows of eight,
    // scores 40 pixels under the numbers).
    for (const char *key : {"1010", "1011"}) {
        // Both buzzer screens get identical elements; only the key differs.
        add({
            {.key = key, .name = "抢答器", .top = 40, .width = 70, .height = 36, .rows = 2, .cols = 8, .rowGap = 44, .colGap = 40,
             .size = 26},
            {.key = key, .name = "抢答器面板", .top = 520, .width = 1024, .height = 200, .size = 20, .trans = false,
             .backColor = kPanelBlue},
        });
    }
    // Score panel of the round menu and the question screen.
    add({
        {.key = "1012", .name = "分数面板", .left = 162, .top = 560, .width = 700, .height = 150, .size = 22, .trans = false,
         .backColor = kPanelBlue},
        {.key = "1012", .name = "分数选手编号排列", .kind = kPictureButtons, .top = 10, .width = 50, .height = 36, .rows = 1,
         .cols = 12, .colGap = 8, .size = 18, .color = kBlack, .picture = kNumberButton},
    });

    // Timer, sub-menu and presentation screens.
    add({
        {.key = "11", .name = "标题", .left = 412, .top = 80, .width = 200, .height = 60, .size = 48, .color = kGold},
        {.key = "11", .name = "计时", .left = 262, .top = 250, .width = 500, .height = 220, .size = 160, .color = kYellow},
        {.key = "2", .name = "菜单", .kind = kPictureButtons, .top = 715, .width = 100, .height = 40, .rows = 1, .cols = 8,
         .colGap = 10, .size = 18, .color = kBlack, .picture = kMenuButton},
        {.key = "50", .name = "PPT菜单返回", .kind = kPictureButtons, .left = 472, .top = 700, .width = 80, .height = 40, .size = 18,
         .color = kBlack, .picture = kMenuButton},
    });
    // Built anew on each call, so the installer, the checks and the picture list each work on
    // their own copy.
    return all;
}

// Each module yields one FName row (name, fname) and one BJ row (name, picture, sound).
struct FunctionModule
{
    const char *name;  // GNMK, the name menus use
    const char *fname; // screen code and display name
    const char *picture;
    const char *sound;
};

// Every sound is an empty string, so each module's BJ row has an empty BJY.
const FunctionModule kFunctionModules[] = {
    {"选手", "07选手介绍", "Res\\images\\选手介绍.jpg", ""},
    {"评委", "05评委介绍", "Res\\images\\评委介绍.jpg", ""},
    {"演唱比赛", "10演唱比赛", "Res\\images\\演唱比赛.jpg", ""},
    {"观众投票", "23观众投票", "Res\\images\\观众投票.jpg", ""},
    {"成绩", "13成绩", "Res\\images\\成绩.jpg", ""},
    {"功能菜单", "02功能菜单", "Res\\images\\通用背景.jpg", ""},
    {"计时器", "11计时器", "Res\\images\\计时器.jpg", ""},
    {"评委打分", "12评委打分", "Res\\images\\演唱比赛.jpg", ""},
    {"观众评分", "24观众评分", "Res\\images\\观众投票.jpg", ""},
    {"投票结果", "25投票结果", "Res\\images\\投票结果.jpg", ""},
    {"投票明细", "26投票明细", "Res\\images\\投票结果.jpg", ""},
};

// Backgrounds named by key only (no function module of that name).
struct Background
{
    const char *name;
    const char *picture;
};
// Written to BJ without a sound, after the module rows.
const Background kBackgrounds[] = {
    {"得分", "Res\\images\\成绩.jpg"},
    {"抢答器", "Res\\images\\抢答器.jpg"},
};

// Each CaiDan row gets a bh that counts from 1 within its key.
struct MenuEntry
{
    const char *key;
    const char *name;
    bool shown;
};

// Screen menus in their order. "平均分" and "总分" exclude each other.
const MenuEntry kMenus[] = {
    {"10", "计时", true},      {"10", "评分", true},    {"10", "最高分", true},  {"10", "最低分", true},
    {"10", "平均分", true},    {"10", "总分", false},   {"10", "成绩", true},    {"10", "分数", true},
    {"10", "最后得分", true},  {"10", "复位", true},    {"10", "返回", true},    {"101", "环节", true},
    {"12", "最高分", true},    {"12", "最低分", true},  {"12", "平均得分", true},
    {"23", "开始", true},      {"23", "结果", true},    {"23", "明细一", true},  {"23", "明细二", true},
    {"23", "成绩", true},      {"23", "投票结果", true}, {"23", "投票明细", false}, {"23", "复位", true},
    {"23", "返回", true},      {"231", "环节", true},
    {"2", "选手", true},       {"2", "评委", true},     {"2", "计时器", true},   {"2", "评委打分", true},
    {"2", "观众评分", true},   {"2", "投票结果", true}, {"2", "投票明细", true}, {"2", "返回", true},
};

// inUse is stored in JMGL.ynuse as 1 or 0.
struct Flag
{
    const char *name;
    const char *kind; // JMGL.lx
    bool inUse;
};

// insertAll compares these kinds with qstrcmp, by content rather than by pointer, and also writes
// them to JMGL.lx.
const char *const kBackOfficeKind = "后台";
const char *const kMenuKind = "菜单";

// The 23 flags of the "布局设置" tab, then the main-menu entries that are not
// flags. Row order is menu order.
const Flag kFlags[] = {
    {"选手设置", kBackOfficeKind, true},   {"选手抽签", kBackOfficeKind, true},   {"评委设置", kBackOfficeKind, true},
    {"观众设置", kBackOfficeKind, true},   {"环节界面", kBackOfficeKind, true},   {"题内容界面", kBackOfficeKind, true},
    {"选题界面", kBackOfficeKind, true},   {"选组界面", kBackOfficeKind, true},   {"风险题界面", kBackOfficeKind, true},
    {"共答题界面", kBackOfficeKind, true}, {"计时系统", kBackOfficeKind, true},   {"抢答系统", kBackOfficeKind, true},
    {"计分系统", kBackOfficeKind, true},   {"评分系统", kBackOfficeKind, true},   {"表决系统", kBackOfficeKind, true},
    {"环节", kMenuKind, true},             {"评分", kMenuKind, true},             {"表决", kMenuKind, true},
    {"计时", kMenuKind, true},             {"分数", kMenuKind, true},             {"排名", kMenuKind, true},
    {"抽签", kMenuKind, true},             {"环节分", kMenuKind, false},
};
// The static_assert in layoutFlagNames checks this count against the size of kFlags.
constexpr int kFlagCount = 23;

// Main-menu entries in menu order; flags first so that "环节" leads.
const char *const kMainMenuOrder[] = {"环节", "抢答器", "选手", "评委", "抽签", "计时", "分数", "排名", "环节分", "评分", "表决", "颁奖"};

// clang-format on

QString u(const char *text) { return QString::fromUtf8(text); }

// Wraps one prepared statement for repeated inserts: prepare once, then run once per row with
// positional values. On failure it writes the driver's error text, followed by the SQL in
// brackets, into the caller's error string if one was given.
class Inserter
{
public:
    Inserter(QSqlDatabase db, QString *error)
        : m_query(db)
        , m_error(error)
    {
    }
    bool prepare(const QString &sql)
    {
        if (m_query.prepare(sql))
            return true;
        fail(sql);
        return false;
    }
    bool run(const QVariantList &values)
    {
        // Values bind by position to the ? placeholders; run({}) executes a statement that has
        // none.
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (m_query.exec())
            return true;
        fail(m_query.lastQuery());
        return false;
    }

private:
    void fail(const QString &sql)
    {
        if (m_error)
            *m_error = m_query.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
    }
    QSqlQuery m_query;
    QString *m_error;
};

// Fills the tables in a fixed order and stops at the first failure, leaving the rollback to
// installShippedRows. Each Inserter lives in its own block, so its query is destroyed before the
// next table's statement is prepared.
bool insertAll(QSqlDatabase db, QString *error)
{
    {
        Inserter admin(db, error);
        // The admin row always has id 1, the id that shippedRowProblems looks for.
        if (!admin.prepare(QStringLiteral("INSERT OR IGNORE INTO admin (id, com, LOW, HIGH, QLT, XG, PXG, JF_FS) "
                                          "VALUES (1, 'COM1', 0, 100, 1, 2, 3, 0)"))
            || !admin.run({}))
            return false;
    }
    {
        Inserter flags(db, error);
        if (!flags.prepare(QStringLiteral("INSERT OR IGNORE INTO JMGL (mc, ynuse, lx, FZ_CD, bh) VALUES (?, ?, ?, '', ?)")))
            return false;
        // Menu entries first, in menu order, so that the menu reads in row order.
        int bh = 0;
        // Main-menu rows get bh 1 to 12 in kMainMenuOrder order, all of the menu kind. A name that
        // is also a flag takes that flag's inUse, so "环节分" is stored as unused, while names with
        // no flag, such as "抢答器" or "颁奖", are stored as in use.
        for (const char *name : kMainMenuOrder) {
            const Flag *flag = nullptr;
            for (const Flag &f : kFlags)
                if (qstrcmp(f.name, name) == 0)
                    flag = &f;
            const bool inUse = flag ? flag->inUse : true;
            if (!flags.run({u(name), inUse ? 1 : 0, u(kMenuKind), ++bh}))
                return false;
        }
        // Back-office flags continue from bh 101. bh also advances for the menu-kind flags that
        // are skipped here because they were written above, so the 15 back-office flags, which
        // come first in kFlags, take bh 101 to 115.
        bh = 100;
        for (const Flag &f : kFlags) {
            ++bh;
            if (qstrcmp(f.kind, kBackOfficeKind) == 0 && !flags.run({u(f.name), f.inUse ? 1 : 0, u(f.kind), bh}))
                return false;
        }
    }
    {
        Inserter sx(db, error);
        if (!sx.prepare(
                QStringLiteral("INSERT OR IGNORE INTO SX (GNMK, SXName, bj, \"LEFT\", TOP, WIDTH, HEIGHT, Hang, Lie, HJ, LJ, "
                               "DS, DJ, COLOR, SIZE, MB_Color, lb, NAME, BOLD, Trans, View) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            return false;
        // Each Element becomes one SX row, in the column order of the statement; bool fields are
        // stored as 1 or 0.
        for (const Element &e : layoutElements()) {
            if (!sx.run({u(e.key),       u(e.name),       u(e.picture),  e.left, e.top,   e.width, e.height,    e.rows, e.cols,
                         e.rowGap,       e.colGap,        e.ds,          e.dj,   e.color, e.size,  e.backColor, e.kind, u(e.font),
                         e.bold ? 1 : 0, e.trans ? 1 : 0, e.view ? 1 : 0}))
                return false;
        }
    }
    {
        Inserter fname(db, error);
        Inserter bj(db, error);
        if (!fname.prepare(QStringLiteral("INSERT OR IGNORE INTO FName (GNMK, FName) VALUES (?, ?)"))
            || !bj.prepare(QStringLiteral("INSERT OR IGNORE INTO BJ (GNMK, BJT, BJY) VALUES (?, ?, ?)")))
            return false;
        // Every module writes one FName row and one BJ row; the backgrounds then add BJ rows for
        // keys that have no module.
        for (const FunctionModule &m : kFunctionModules)
            if (!fname.run({u(m.name), u(m.fname)}) || !bj.run({u(m.name), u(m.picture), u(m.sound)}))
                return false;
        for (const Background &b : kBackgrounds)
            if (!bj.run({u(b.name), u(b.picture), QString()}))
                return false;
    }
    {
        Inserter menu(db, error);
        if (!menu.prepare(QStringLiteral("INSERT OR IGNORE INTO CaiDan (GNMK, CAIDANNAME, IsShow, bh) VALUES (?, ?, ?, ?)")))
            return false;
        // bh restarts at 1 whenever the key differs from the previous entry, so each key's entries
        // must stay together in kMenus: "10" gets 1 to 11, "101" gets 1, and "12" gets 1 to 3.
        QString lastKey;
        int bh = 0;
        for (const MenuEntry &m : kMenus) {
            if (lastKey != u(m.key)) {
                lastKey = u(m.key);
                bh = 0;
            }
            if (!menu.run({lastKey, u(m.name), m.shown ? 1 : 0, ++bh}))
                return false;
        }
    }
    return true;
}

// True only when the query prepares, runs and returns at least one row; a failure to prepare or
// run counts as a missing row.
bool rowExists(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    return q.exec() && q.next();
}

} // namespace

// All inserts commit together or not at all. error may be null; when it is given, it receives the
// reason for any failure.
bool installShippedRows(QSqlDatabase db, QString *error)
{
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // insertAll has already filled in error, so only the rollback is left to do here.
    if (!insertAll(db, error)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

QStringList shippedRowProblems(QSqlDatabase db)
{
    QStringList problems;
    // Each check runs on its own, so a gap in one table does not hide gaps in another; an empty
    // list means every expected row is present. JMGL is checked only for the layout flags, not for
    // the main-menu names that are not flags.
    if (!rowExists(db, QStringLiteral("SELECT 1 FROM admin WHERE id = 1"), {}))
        problems << QStringLiteral("missing admin row 1");
    for (const QString &name : layoutFlagNames())
        if (!rowExists(db, QStringLiteral("SELECT 1 FROM JMGL WHERE mc = ?"), {name}))
            problems << QStringLiteral("missing layout flag: %1").arg(name);
    for (const LayoutElementKey &e : shippedLayoutElements())
        if (!rowExists(db, QStringLiteral("SELECT 1 FROM SX WHERE GNMK = ? AND SXName = ?"), {e.key, e.name}))
            problems << QStringLiteral("missing layout element: %1/%2").arg(e.key, e.name);
    // Module names are looked for in both FName and BJ.
    for (const FunctionModule &m : kFunctionModules) {
        if (!rowExists(db, QStringLiteral("SELECT 1 FROM FName WHERE GNMK = ?"), {u(m.name)}))
            problems << QStringLiteral("missing function module: %1").arg(u(m.name));
        if (!rowExists(db, QStringLiteral("SELECT 1 FROM BJ WHERE GNMK = ?"), {u(m.name)}))
            problems << QStringLiteral("missing background row: %1").arg(u(m.name));
    }
    for (const Background &b : kBackgrounds)
        if (!rowExists(db, QStringLiteral("SELECT 1 FROM BJ WHERE GNMK = ?"), {u(b.name)}))
            problems << QStringLiteral("missing background row: %1").arg(u(b.name));
    for (const MenuEntry &m : kMenus)
        if (!rowExists(db, QStringLiteral("SELECT 1 FROM CaiDan WHERE GNMK = ? AND CAIDANNAME = ?"), {u(m.key), u(m.name)}))
            problems << QStringLiteral("missing menu entry: %1/%2").arg(u(m.key), u(m.name));
    return problems;
}

QList<LayoutElementKey> shippedLayoutElements()
{
    QList<LayoutElementKey> out;
    for (const Element &e : layoutElements())
        out.append({u(e.key), u(e.name)});
    return out;
}

QStringList shippedFunctionModules()
{
    QStringList out;
    for (const FunctionModule &m : kFunctionModules)
        out << u(m.name);
    return out;
}

QStringList layoutFlagNames()
{
    // Fails the build if kFlags and kFlagCount disagree.
    static_assert(std::size(kFlags) == kFlagCount, "the layout tab has 23 flags");
    QStringList out;
    for (const Flag &f : kFlags)
        out << u(f.name);
    return out;
}

// Lists the paths in first-seen order, without duplicates or empty paths. Among the layout
// elements only picture buttons count, so the value that "开始/停止" keeps in its picture field is not
// listed.
QStringList shippedPictures()
{
    QStringList out;
    auto addOnce = [&out](const QString &p) {
        if (!p.isEmpty() && !out.contains(p))
            out << p;
    };
    for (const FunctionModule &m : kFunctionModules)
        addOnce(u(m.picture));
    for (const Background &b : kBackgrounds)
        addOnce(u(b.picture));
    for (const Element &e : layoutElements())
        if (e.kind == kPictureButtons)
            addOnce(u(e.picture));
    return out;
}

} // namespace qs
