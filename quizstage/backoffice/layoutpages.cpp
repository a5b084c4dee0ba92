/*
 * Describes the back office's layout tabs as lists of LayoutField and loads, checks, saves,
 * exports and imports their values. A field's address is its store, key, element and column. There
 * are five stores: the settings file (Ini), SX rows read and written through ReadSX and WriteSX,
 * table BJ, table CaiDan and row 1 of admin. buildTabs assembles every tab once; layoutTabs caches
 * the result. Loading and saving walk a tab in units of consecutive fields of one store (for SX,
 * of one element), one read or write per unit. Export writes one tab-separated line per field, and
 * import checks every line before any tab is saved.
 */
#include "layoutpages.h"

#include "core/layoutstore.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/sqltext.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <optional>

namespace qs {

namespace {

// The tab character separates the four parts of an address and the value on each exported line, so
// no part may contain a tab.
const QString kTab = QStringLiteral("\t");

// Gives the first part of every address, for example "sx". Exported lines carry these names, so
// renaming one stops lines exported before from matching any field.
QString storeName(LayoutStore store)
{
    switch (store) {
    case LayoutStore::Ini:
        return QStringLiteral("ini");
    case LayoutStore::Sx:
        return QStringLiteral("sx");
    case LayoutStore::Bj:
        return QStringLiteral("bj");
    case LayoutStore::CaiDan:
        return QStringLiteral("caidan");
    case LayoutStore::Admin:
        return QStringLiteral("admin");
    }
    // Reached only for a value outside the five enumerators; the address then starts with an empty
    // name.
    return {};
}

// ---- settings-file fields: label and control follow the key's suffix ----

struct SuffixRule
{
    const char *suffix;
    const char *label;
    ControlKind kind;
};

// The first rule whose suffix ends the key wins, so order matters. "BCOLOR" is tried before
// "COLOR", which makes "HJ_JM_ST_DA_BCOLOR" a BC colour rather than FC. "_TOP_" and "_TOP1" are
// separate entries because a key such as "HJ_FXT_TH_TOP1" does not end in "_TOP". endsWith is
// case-sensitive here, so "Chart_TP_Color" matches no rule.
const SuffixRule kSuffixRules[] = {
    {"BCOLOR", "BC", ControlKind::Color},    {"COLOR", "FC", ControlKind::Color},      {"FONTSTYLE", "粗体", ControlKind::Bold},
    {"FONTBOLD", "粗体", ControlKind::Bold}, {"BOLD", "粗体", ControlKind::Bold},      {"SIZE", "大小", ControlKind::Digits},
    {"SZIE", "大小", ControlKind::Digits},   {"NAME", "字体", ControlKind::Choice},    {"_FONT", "字体", ControlKind::Choice},
    {"_YY", "音乐", ControlKind::File},      {"BJ", "背景", ControlKind::File},        {"_LEFT", "左边距", ControlKind::Digits},
    {"_TOP", "上边距", ControlKind::Digits}, {"_TOP_", "上边距", ControlKind::Digits}, {"_TOP1", "上边距", ControlKind::Digits},
    {"_HJ", "行距", ControlKind::Digits},    {"_LJ", "列距", ControlKind::Digits},     {"_H", "行", ControlKind::Digits},
    {"_L", "列", ControlKind::Digits},       {"_K", "宽", ControlKind::Digits},        {"_G", "高", ControlKind::Digits},
};

// Label and kind come from the first matching suffix rule, then explicit arguments override them.
// A key matching no rule is Text with an empty label unless given one. The default comes from the
// settings catalogue; a Digits field with no catalogue default gets "0".
LayoutField ini(const char *section, const char *group, const char *key, const char *label = nullptr,
                std::optional<ControlKind> kind = std::nullopt)
{
    LayoutField f;
    f.store = LayoutStore::Ini;
    f.key = QString::fromLatin1(section);
    f.field = QString::fromLatin1(key);
    f.group = QString::fromUtf8(group);
    f.kind = ControlKind::Text;
    for (const SuffixRule &rule : kSuffixRules) {
        if (f.field.endsWith(QLatin1String(rule.suffix))) {
            f.label = QString::fromUtf8(rule.label);
            f.kind = rule.kind;
            break;
        }
    }
    if (label)
        f.label = QString::fromUtf8(label);
    if (kind)
        f.kind = *kind;
    f.defaultValue = Settings::catalogueDefault(f.key, f.field);
    if (f.defaultValue.isEmpty() && f.kind == ControlKind::Digits)
        f.defaultValue = QStringLiteral("0");
    return f;
}

// A settings key the tab writes back as it loaded it.
LayoutField iniKept(const char *section, const char *key)
{
    // The explicit empty label and Text kind override any suffix rule. With shown false,
    // saveLayoutTab ignores a refusal of this field, yet still writes it as part of the Ini unit,
    // so it keeps its loaded text.
    LayoutField f = ini(section, "", key, "", ControlKind::Text);
    f.shown = false;
    return f;
}

// An element prefix with attribute suffixes: ini(prefix + suffix) for each.
QList<LayoutField> iniSet(const char *section, const char *group, const char *prefix, const QStringList &suffixes)
{
    QList<LayoutField> out;
    for (const QString &s : suffixes)
        out << ini(section, group, (QLatin1String(prefix) + s).toLatin1().constData());
    return out;
}

// ---- layout-store fields ----

struct ColumnRule
{
    const char *column;
    const char *label;
    ControlKind kind;
};

// Columns match whole and case-insensitively, so "MB_Color" and "bj" hit "MB_COLOR" and "BJ". The
// first match wins, and a spec's own label or kind letter overrides it.
const ColumnRule kColumnRules[] = {
    {"WIDTH", "宽", ControlKind::Digits},    {"HEIGHT", "高", ControlKind::Digits},      {"TOP", "顶坐标", ControlKind::Digits},
    {"LEFT", "左坐标", ControlKind::Digits}, {"HANG", "行", ControlKind::Digits},        {"LIE", "列", ControlKind::Digits},
    {"HJ", "行距", ControlKind::Digits},     {"LJ", "列宽", ControlKind::Digits},        {"DS", "每列显示", ControlKind::Digits},
    {"DJ", "DJ", ControlKind::Digits},       {"SIZE", "大小", ControlKind::Digits},      {"NAME", "字体", ControlKind::Choice},
    {"COLOR", "颜色", ControlKind::Color},   {"MB_COLOR", "背景色", ControlKind::Color}, {"LB", "背景色", ControlKind::Color},
    {"BOLD", "粗体", ControlKind::Bold},     {"Trans", "透明", ControlKind::YesNo},      {"View", "显示", ControlKind::YesNo},
    {"BJ", "背景", ControlKind::File},
};

// Only the first letter after ':' is read. 'x' and any letter not listed give Text.
ControlKind kindOfLetter(QChar c)
{
    switch (c.toLatin1()) {
    case 'd':
        return ControlKind::Digits;
    case 'c':
        return ControlKind::Color;
    case 't':
        return ControlKind::YesNo;
    case 'b':
        return ControlKind::Bold;
    case 'f':
        return ControlKind::File;
    case 'n':
        return ControlKind::Choice;
    default:
        return ControlKind::Text;
    }
}

// Fields of one SX element from specs "COLUMN", "COLUMN=label",
// "COLUMN=label:k" (k: d digits, c colour, t tick, b bold, f file, n font,
// x text), "COLUMN=!" (written back as loaded), "font" / "font=caption"
// (name, size, colour, bold) and "font3" / "font3=caption" (no bold).
QList<LayoutField> sx(const char *gnmk, const char *element, const char *group, const QStringList &specs)
{
    QList<LayoutField> out;
    // Shared by every spec form. After the rule lookup and overrides, the default is "----" for
    // Bold, "0" for Digits, Color and YesNo, and empty text otherwise.
    auto add = [&](const QString &column, const QString &label, std::optional<ControlKind> kind, bool shown) {
        LayoutField f;
        f.store = LayoutStore::Sx;
        f.key = QString::fromLatin1(gnmk);
        f.element = QString::fromUtf8(element);
        f.field = column;
        f.group = QString::fromUtf8(group);
        f.shown = shown;
        for (const ColumnRule &rule : kColumnRules) {
            if (column.compare(QLatin1String(rule.column), Qt::CaseInsensitive) == 0) {
                f.label = QString::fromUtf8(rule.label);
                f.kind = rule.kind;
                break;
            }
        }
        if (!label.isEmpty())
            f.label = label;
        if (kind)
            f.kind = *kind;
        f.defaultValue = f.kind == ControlKind::Bold ? QStringLiteral("----")
            : f.kind == ControlKind::Digits || f.kind == ControlKind::Color || f.kind == ControlKind::YesNo ? QStringLiteral("0")
                                                                                                            : QString();
        out << f;
    };
    for (const QString &spec : specs) {
        // "DJ=边框色:c" splits into column "DJ" and rest "边框色:c"; a bare "WIDTH" leaves rest empty,
        // so the rule's label and kind stand.
        const QString column = spec.section(QLatin1Char('='), 0, 0);
        const QString rest = spec.section(QLatin1Char('='), 1);
        // "font=计时" yields NAME labelled "计时字体", then SIZE, COLOR and BOLD. A bare "font" labels
        // NAME just "字体" because rest is empty. "font3" stops before BOLD.
        if (column == QLatin1String("font") || column == QLatin1String("font3")) {
            add(QStringLiteral("NAME"), rest + QStringLiteral("字体"), std::nullopt, true);
            add(QStringLiteral("SIZE"), QStringLiteral("大小"), std::nullopt, true);
            add(QStringLiteral("COLOR"), QStringLiteral("颜色"), std::nullopt, true);
            if (column == QLatin1String("font"))
                add(QStringLiteral("BOLD"), QStringLiteral("粗体"), std::nullopt, true);
            continue;
        }
        // "=!" makes a hidden field with the rule's label and kind; it is loaded and written back
        // but never refused on save.
        if (rest == QLatin1String("!")) {
            add(column, QString(), std::nullopt, false);
            continue;
        }
        const QString label = rest.section(QLatin1Char(':'), 0, 0);
        const QString k = rest.section(QLatin1Char(':'), 1);
        // "BJ=换屏显示时间:d" makes BJ a Digits field, overriding the File kind of its rule. An empty
        // kind part keeps the rule's kind.
        add(column, label, k.isEmpty() ? std::nullopt : std::optional<ControlKind>(kindOfLetter(k.at(0))), true);
    }
    return out;
}

// A single File field on column BJT of the BJ row keyed by gnmk; gnmk is read as UTF-8 because
// those keys are Chinese texts. No default is set.
LayoutField bj(const char *gnmk, const char *group, const char *label = "背景")
{
    LayoutField f;
    f.store = LayoutStore::Bj;
    f.key = QString::fromUtf8(gnmk);
    f.field = QStringLiteral("BJT");
    f.group = QString::fromUtf8(group);
    f.label = QString::fromUtf8(label);
    f.kind = ControlKind::File;
    return f;
}

// A menu tick: caption `label`, row `name` ("" the caption) of `gnmk`.
LayoutField menuTick(const char *gnmk, const char *group, const char *label, const char *name = nullptr,
                     const char *exclusive = nullptr)
{
    LayoutField f;
    f.store = LayoutStore::CaiDan;
    f.key = QString::fromLatin1(gnmk);
    // The element is the CaiDan row's CAIDANNAME and defaults to the caption. menuTick("23", …,
    // "开始/停止", "开始") shows one caption but addresses row "开始".
    f.element = QString::fromUtf8(name ? name : label);
    f.field = QStringLiteral("IsShow");
    f.group = QString::fromUtf8(group);
    f.label = QString::fromUtf8(label);
    f.kind = ControlKind::YesNo;
    f.defaultValue = QStringLiteral("1");
    // Fields sharing an exclusive text form a set in which exactly one must be ticked, for example
    // "平均分" and "总分" under "平均分/总分".
    if (exclusive)
        f.exclusive = QString::fromUtf8(exclusive);
    return f;
}

LayoutField admin(const char *column, const char *label, ControlKind kind, const QStringList &choices = {})
{
    LayoutField f;
    f.store = LayoutStore::Admin;
    // Key "1" is the admin row id. All admin fields of a tab sit together, so they form one unit
    // read by one SELECT and written by one UPDATE.
    f.key = QStringLiteral("1");
    f.field = QString::fromLatin1(column);
    f.group = QStringLiteral("记分设置");
    f.label = QString::fromUtf8(label);
    f.kind = kind;
    f.choices = choices;
    f.defaultValue = QStringLiteral("0");
    return f;
}

LayoutField exclusiveTick(LayoutField f, const char *set)
{
    // Forces a tick regardless of the suffix rule ("HJ_JM_ST_BT_View" would otherwise be Text) and
    // joins the field to set `set`.
    f.kind = ControlKind::YesNo;
    f.exclusive = QString::fromUtf8(set);
    return f;
}

LayoutTab makeTab(const char *id, const char *caption, const char *page, const char *saved, const char *failed,
                  const char *readFailed)
{
    LayoutTab t;
    t.id = QString::fromLatin1(id);
    t.caption = QString::fromUtf8(caption);
    t.page = QString::fromUtf8(page);
    t.savedText = QString::fromUtf8(saved);
    t.saveFailedText = QString::fromUtf8(failed);
    t.readFailedText = QString::fromUtf8(readFailed);
    return t;
}

// The thirteen attributes of a button grid: picture, position, gaps, rows and columns, button
// size, and the four font attributes.
const QStringList kButtonGrid
    = {"_BJ", "_LEFT", "_TOP", "_HJ", "_LJ", "_H", "_L", "_K", "_G", "_NAME", "_SIZE", "_COLOR", "_BOLD"};
const QStringList kFontRow = {"_NAME", "_SIZE", "_COLOR", "_BOLD"};

// Field order fixes the units. Consecutive fields of one store merge, so Ini fields separated by
// an SX or BJ field are read and written as two units.
QList<LayoutTab> buildTabs()
{
    QList<LayoutTab> tabs;

    LayoutTab t = makeTab("title", "基本设置", "基本设置", "起始界面功能设置成功！", "起始界面功能设置失败！",
                          "读取起始界面功能设置失败！");
    // The two kept keys come last and so join the same Ini unit as the shown fields.
    t.fields << ini("JB_QS", "背景设置", "JB_QSJM_BJ") << ini("JB_QS", "背景设置", "JB_QSJM_YY")
             << ini("JB_QS", "单位名称", "JB_QS_DWBT", "单位名称", ControlKind::Text)
             << iniSet("JB_QS", "单位名称", "JB_QS_DWBT", {"_TOP", "_NAME", "_SIZE", "_COLOR", "_BOLD"})
             << ini("JB_QS", "活动名称", "JB_QS_HDBT", "活动名称", ControlKind::Text)
             << iniSet("JB_QS", "活动名称", "JB_QS_HDBT", {"_TOP", "_NAME", "_SIZE", "_COLOR", "_BOLD"})
             << ini("JB_QS", "菜单设置", "JB_QS_CDBJ", "按钮图片")
             << iniSet("JB_QS", "菜单设置", "JB_QS_CD", {"_TOP", "_K", "_G", "_LJ", "_NAME", "_SIZE", "_COLOR", "_BOLD"})
             << iniKept("JB_QS", "JB_QSJM_MB") << iniKept("JB_QS", "JB_QS_CD");
    tabs << t;

    t = makeTab("draw", "选手抽签", "基本设置", "选手抽签界面设置成功！", "选手抽签界面设置失败！", "选手抽签界面读取失败！");
    t.fields << ini("CSZB_XSCQ", "背景设置", "CSZB_XSCQ_BJ") << iniSet("CSZB_XSCQ", "提示设置", "CSZB_XSCQ_TS", kFontRow)
             << iniSet("CSZB_XSCQ", "抽签结果显示", "CSZB_XSCQ_CQJGXS",
                       {"_LEFT", "_TOP", "_HJ", "_LJ", "_NAME", "_SIZE", "_COLOR", "_BOLD"});
    tabs << t;

    t = makeTab("round-menu", "环节界面", "环节设置", "竞赛主界面设置成功！", "竞赛主界面设置失败！", "读取竞赛主界面设置失败！");
    t.fields << ini("HJ_HJ", "背景设置", "HJ_HJ_BJ") << iniSet("HJ_HJ", "环节按钮设置", "HJ_HJ_AN", kButtonGrid);
    tabs << t;

    t = makeTab("question", "题内容界面", "环节设置", "试题内容界面设置成功！", "试题内容界面设置失败！",
                "读取试题内容界面设置失败！");
    {
        const char *s = "HJ_JM";
        // The two title ticks form set "标题行", and a save is refused unless exactly one of them is
        // ticked.
        t.fields << ini(s, "背景设置", "HJ_JM_ST_BJ") << ini(s, "标题设置", "HJ_JM_ST_BT", "内容", ControlKind::Text)
                 << exclusiveTick(ini(s, "标题设置", "HJ_JM_ST_BT_View", "显示标题信息"), "标题行")
                 << exclusiveTick(ini(s, "标题设置", "HJ_JM_ST_SX_View", "显示试题属性"), "标题行")
                 << ini(s, "标题设置", "HJ_JM_ST_BT_TOP_") << iniSet(s, "标题设置", "HJ_JM_ST_BT", kFontRow)
                 << ini(s, "问题设置", "Question_Heigth", "高", ControlKind::Digits)
                 << ini(s, "问题设置", "Question_Width", "宽", ControlKind::Digits)
                 << ini(s, "问题设置", "HJ_JM_ST_BT_TOP", "左边距") << ini(s, "问题设置", "HJ_JM_ST_WT_TOP")
                 << ini(s, "问题设置", "HJ_JM_ST_WT_NAME") << ini(s, "问题设置", "HJ_JM_ST_WT_SIZE");
        // The question colour is a choice among the texts "0" to "15", not a colour picker, so
        // refusedValue accepts only those sixteen texts.
        LayoutField wtColor = ini(s, "问题设置", "HJ_JM_ST_WT_COLOR", "颜色", ControlKind::Choice);
        for (int i = 0; i <= 15; ++i)
            wtColor.choices << QString::number(i);
        t.fields << wtColor << ini(s, "问题设置", "HJ_JM_ST_WT_BOLD") << ini(s, "答案设置", "HJ_JM_ST_DA_BJ")
                 << ini(s, "答案设置", "HJ_JM_ST_DA_BCOLOR") << ini(s, "答案设置", "HJ_JM_ST_DA_LEFT")
                 << ini(s, "答案设置", "HJ_JM_ST_DA_XBJ", "下边距", ControlKind::Digits)
                 << ini(s, "答案设置", "Answer_Height", "高", ControlKind::Digits)
                 << ini(s, "答案设置", "Answer_Width", "宽", ControlKind::Digits);
        // Alignment accepts only these three texts.
        LayoutField align = ini(s, "答案设置", "HJ_JM_ST_DA_Alignment", "对齐", ControlKind::Choice);
        align.choices = {QStringLiteral("靠左"), QStringLiteral("居中"), QStringLiteral("靠右")};
        t.fields << align << iniSet(s, "答案设置", "HJ_JM_ST_DA", kFontRow)
                 << iniSet(s, "抢答号/计时/提示设置", "HJ_JM_ST_DAJSTS", {"_BJ", "_LEFT", "_TOP", "_K", "_G"})
                 << iniSet(s, "抢答号", "HJ_JM_ST_QD", {"_NAME", "_SZIE", "_COLOR", "_BOLD"})
                 << iniSet(s, "计时", "HJ_JM_ST_JS", kFontRow) << iniSet(s, "提示", "HJ_JM_ST_TS", kFontRow)
                 << ini(s, "分数设置", "HJ_JM_ST_FS_TY_MBK", "面板宽", ControlKind::Digits)
                 << ini(s, "分数设置", "HJ_JM_ST_FS_TY_MBG", "面板高", ControlKind::Digits)
                 << ini(s, "分数设置", "MB_LEFT", "左边距", ControlKind::Digits)
                 << ini(s, "分数设置", "MB_TOP", "上边距", ControlKind::Digits)
                 << iniSet(s, "分数设置", "HJ_JM_ST_FS_TY", {"_NAME", "_SIZE", "_BCOLOR", "_COLOR", "_BOLD"});
        // The nine HJ_JM_ST_FS_GD_ keys are hidden kept fields that are written back with their
        // loaded values.
        for (const char *k : {"MBK", "MBG", "FSK", "FSG", "NAME", "SIZE", "BCOLOR", "COLOR", "BOLD"})
            t.fields << iniKept(s, (QByteArray("HJ_JM_ST_FS_GD_") + k).constData());
    }
    tabs << t;

    t = makeTab("board", "选题界面", "环节设置", "选题界面设置成功！", "选题界面设置失败！", "读取选题界面设置失败！");
    t.fields << ini("HJ_XT", "背景设置", "HJ_XT_BJ") << iniSet("HJ_XT", "题号按钮设置", "HJ_XT_TH", kButtonGrid)
             << iniSet("HJ_XT", "标题设置", "HJ_XT", {"_LEFT", "_TOP", "_FONT", "_FONTSIZE", "_FONTCOLOR", "_FONTSTYLE"})
             << iniKept("HJ_XT", "HJ_XT_TITLE");
    tabs << t;

    t = makeTab("group-select", "选组界面", "环节设置", "选组界面设置成功！", "选组界面设置失败！", "读取选组界面设置失败！");
    t.fields << ini("HJ_XZ", "背景设置", "HJ_XZ_BJ") << iniSet("HJ_XZ", "组别按钮设置", "HJ_XZ_ZB", kButtonGrid)
             << iniSet("HJ_XZ", "标题设置", "HJ_BT", {"_LEFT", "_TOP", "_FONT", "_FONTSIZE", "_FONTCOLOR", "_FONTSTYLE"})
             << iniKept("HJ_XZ", "HJ_BT_TITLE");
    tabs << t;

    // The risk tab reports with the texts of the board tab.
    t = makeTab("risk", "风险题界面", "环节设置", "选题界面设置成功！", "选题界面设置失败！", "读取选题界面设置失败！");
    // The risk grid uses "_TOP1" for its shown top margin; "_TOP2" and "_TOP3" are only kept.
    t.fields << ini("HJ_FXT", "背景设置", "HJ_FXT_BJ")
             << iniSet("HJ_FXT", "题号按钮设置", "HJ_FXT_TH",
                       {"_BJ", "_LEFT", "_TOP1", "_HJ", "_LJ", "_H", "_L", "_K", "_G", "_NAME", "_SIZE", "_COLOR", "_BOLD"})
             << iniKept("HJ_FXT", "HJ_FXT_TH_TOP2") << iniKept("HJ_FXT", "HJ_FXT_TH_TOP3")
             << iniSet("HJ_FXT", "分值设置", "HJ_FXT_FZ", kFontRow) << ini("HJ_FXT", "环节标题显示", "HJ_FXT_TOP", "高")
             << ini("HJ_FXT", "环节标题显示", "HJ_FXT_HJ", "行距")
             << ini("HJ_FXT", "环节标题显示", "HJ_FXT_TITLE", "标题内容", ControlKind::Text)
             << iniSet("HJ_FXT", "标题设置", "HJ_FXT_BT", {"_LEFT", "_TOP", "_FONTNAME", "_FONTSIZE", "_FONTCOLOR", "_FONTBOLD"});
    tabs << t;

    t = makeTab("all-answer", "共答题界面", "环节设置", "参数设置成功！", "修改失败！", "");
    // This tab is entirely SX rows under key "26". Every spec of "共答编号面板" ends in "!", so that
    // element is hidden but still rewritten on save.
    t.fields << sx("26", "共答结果面板", "结果面板", {"WIDTH", "HEIGHT", "TOP", "LEFT", "MB_COLOR"})
             << sx("26", "共答选手编号", "共答选手编号",
                   {"LEFT", "TOP", "DS=每列显示", "HJ", "LJ=列距", "WIDTH=边框宽", "HEIGHT=边框高", "DJ=边框色:c", "LB=背景色",
                    "Trans=是否透明", "NAME=编号字体", "SIZE", "COLOR=初始颜色", "MB_COLOR=已答题颜色", "View=错误时是否扣分"})
             << sx("26", "共答编号面板", "", {"WIDTH=!", "HEIGHT=!", "TOP=!", "LEFT=!", "MB_COLOR=!", "Trans=!"})
             << sx("26", "共答内容布局", "内容布局",
                   {"TOP", "LEFT", "WIDTH", "HEIGHT", "HJ", "LJ=列距", "DJ=选项高", "NAME=内容字体", "SIZE", "COLOR"});
    tabs << t;

    // The scoreboard tab has no failure text of its own: "数据设置失败！".
    t = makeTab("scoreboard", "分数界面", "记分系统", "数据设置成功！", "数据设置失败！", "读取窗口界面设置失败！");
    t.fields << ini("JF_XS", "背景设置", "JF_XS_JF_BJ") << ini("JF_XS", "背景设置", "JF_XS_JF_YY")
             << iniSet("JF_XS", "组别、组名、得分", "JF_XS_ZBZMDF", {"_LEFT", "_TOP", "_HJ", "_LJ", "_H", "_L", "_K", "_G"})
             << iniSet("JF_XS", "组别", "JF_XS_ZBZMDF", {"_ZBBJ", "_ZBNAME", "_ZBSIZE", "_ZBCOLOR", "_ZBBOLD"})
             << iniSet("JF_XS", "组名", "JF_XS_ZBZMDF", {"_ZMBJ", "_ZMNAME", "_ZMSIZE", "_ZMCOLOR", "_ZMBOLD"})
             << iniSet("JF_XS", "得分", "JF_XS_ZBZMDF", {"_DFBJ", "_DFNAME", "_DFSIZE", "_DFCOLOR", "_DFBOLD"});
    tabs << t;

    t = makeTab("score-display", "环节分界面", "记分系统", "数据设置成功！", "修改失败！", "");
    // A BJ field keyed "得分" is a unit of its own, followed by one unit per SX element of key "13".
    t.fields << bj("得分", "背景设置")
             << sx("13", "编号", "编号设置",
                   {"WIDTH", "HEIGHT", "TOP", "LEFT", "HANG", "LIE", "HJ", "LJ=列距", "NAME", "BJ=成绩编号背景", "SIZE", "COLOR",
                    "BOLD"})
             << sx("13", "选手简介", "选手简介", {"WIDTH", "HEIGHT", "TOP", "LEFT", "font"})
             << sx("13", "比赛项目", "环节设置", {"WIDTH", "HEIGHT", "TOP", "LEFT", "HANG", "LIE", "HJ", "LJ=列距", "font"})
             << sx("13", "比赛分数", "得分设置", {"WIDTH", "HEIGHT", "TOP", "LEFT", "HANG", "LIE", "HJ", "LJ=列距", "font"});
    tabs << t;

    t = makeTab("ranking", "排名界面", "记分系统", "计分系统-团体及个人分数排名窗口界面设置成功！",
                "计分系统-团体及个人分数排名窗口界面设置失败！", "读取计分系统-团体及个人分数排名窗口界面设置失败！");
    t.fields << ini("JF_PM", "背景设置", "JF_PM_BJ") << ini("JF_PM", "背景设置", "JF_PM_YY")
             << ini("JF_PM", "排名", "JF_PM_LEFT", "左边距", ControlKind::Digits)
             << ini("JF_PM", "排名", "JF_PM_TOP", "上边距", ControlKind::Digits) << ini("JF_PM", "排名", "JF_PM_H")
             << ini("JF_PM", "排名", "JF_PM_HJ") << ini("JF_PM", "排名", "JF_PM_G")
             << ini("JF_PM", "排名", "JF_PM_HTK", "号台宽", ControlKind::Digits)
             << ini("JF_PM", "排名", "JF_PM_MZK", "名字宽", ControlKind::Digits)
             << ini("JF_PM", "排名", "JF_PM_FSK", "分数宽", ControlKind::Digits)
             << ini("JF_PM", "排名", "JF_PM_MCK", "名次宽", ControlKind::Digits)
             << ini("JF_PM", "排名", "JF_PM_Visible", "是否显示", ControlKind::YesNo)
             << iniSet("JF_PM", "排名", "JF_PM", {"_NAME", "_SIZE", "_BCOLOR", "_COLOR", "_BOLD"})
             << ini("JF_PM", "环节分", "JF_PM_HJF", "不显示环节分", ControlKind::YesNo);
    tabs << t;

    t = makeTab("score-panel", "记分面板", "记分系统", "数据设置成功！", "修改失败！", "");
    // "MB_Color=背景" matches the "MB_COLOR" rule case-insensitively and so is a colour field
    // labelled 背景.
    t.fields << sx("1012", "分数面板", "面板设置", {"WIDTH", "HEIGHT", "TOP", "MB_Color=背景", "font"})
             << sx("1012", "分数选手编号排列", "编号设置",
                   {"WIDTH", "HEIGHT", "TOP", "LEFT", "HANG", "LIE", "HJ", "LJ=列宽", "NAME", "BJ=分数编号背景", "SIZE", "COLOR",
                    "BOLD", "Trans=是否透明"});
    tabs << t;

    // Width and height are labelled by the columns the screens read, also
    // where older forms had them crossed.
    t = makeTab("scoring-1", "评分设置1", "评分系统", "参数设置成功！", "修改失败！", "");
    // The first menu tick uses key "101" and the rest "10"; each tick is its own CaiDan unit,
    // addressed by key and row name.
    t.fields << bj("演唱比赛", "界面背景")
             << sx("10", "选手编号排列", "选手编号设置",
                   {"WIDTH", "HEIGHT", "TOP", "LEFT", "HANG", "LIE", "HJ", "LJ", "font", "BJ=选手编号背景"})
             << sx("10", "菜单面板", "菜单面板设置", {"WIDTH", "HEIGHT", "LEFT", "TOP", "Trans=透明", "MB_COLOR"})
             << menuTick("101", "菜单面板设置", "环节");
    for (const char *name : {"计时", "评分", "最高分", "最低分"})
        t.fields << menuTick("10", "菜单面板设置", name);
    // Exactly one of 平均分 and 总分 must be ticked on save.
    t.fields << menuTick("10", "菜单面板设置", "平均分", nullptr, "平均分/总分")
             << menuTick("10", "菜单面板设置", "总分", nullptr, "平均分/总分");
    for (const char *name : {"分数", "最后得分", "复位"})
        t.fields << menuTick("10", "菜单面板设置", name);
    t.fields << sx("10", "菜单", "菜单设置",
                   {"WIDTH", "HEIGHT", "LEFT", "TOP", "HANG", "LIE", "HJ", "LJ", "font", "BJ=选手编号背景"})
             << sx("10", "评分内容详细", "详细信息", {"WIDTH", "HEIGHT", "TOP", "LEFT"})
             << sx("10", "平均得分面板", "计时/分数设置", {"WIDTH", "HEIGHT", "LEFT", "TOP", "Trans=透明", "MB_COLOR"})
             << sx("10", "计时", "计时/分数设置", {"font=计时"})
             << sx("10", "平均得分", "计时/分数设置", {"HJ=行距", "LJ=图片边距", "Trans=照片显示", "font=最高分/最低分"})
             << sx("10", "平均分总分", "计时/分数设置", {"HJ=行距", "font=平均分/总分"})
             << sx("10", "分值颜色", "计时/分数设置", {"Trans=显示平均分/总分", "font=分值"});
    tabs << t;

    t = makeTab("scoring-2", "评委设置2", "评分系统", "参数设置成功！", "修改失败！", "");
    // Admin-row failures on this tab report kAdminPostFailed; tabs without admin fields never use
    // adminFailedText.
    t.adminFailedText = kAdminPostFailed;
    t.fields << sx("10", "姓名", "评委姓名", {"WIDTH", "HEIGHT", "TOP", "LEFT", "HANG", "LIE", "HJ", "LJ", "font"})
             << sx("10", "照片", "评委照片", {"WIDTH", "HEIGHT", "TOP", "LEFT", "HANG", "LIE", "HJ", "LJ"})
             << sx("10", "分数", "评委分位", {"WIDTH", "HEIGHT", "TOP", "LEFT", "HANG", "LIE", "HJ", "LJ", "font"})
             << sx("10", "评分面板", "评分面板", {"WIDTH", "HEIGHT", "TOP", "LEFT", "Trans=透明", "MB_COLOR"})
             << sx("10", "最后得分面板", "最后得分面板",
                   {"WIDTH", "HEIGHT", "LEFT", "TOP", "Trans=是否透明", "MB_COLOR=背景", "font"})
             << admin("QLT", "记分方式", ControlKind::Choice, {"0", "1", "2", "3"})
             << admin("LOW", "评委分数范围", ControlKind::Digits) << admin("HIGH", "至", ControlKind::Digits)
             << admin("PXG", "评委分小数位", ControlKind::Digits);
    tabs << t;

    t = makeTab("voting-basic", "表决基本设置", "表决系统", "数据设置成功！", "修改失败！", "");
    t.fields << bj("观众投票", "表决界面背景")
             << sx("23", "菜单面板", "菜单面板设置",
                   {"WIDTH", "HEIGHT", "TOP", "LEFT", "View=是否隐藏", "Trans=是否透明", "MB_COLOR"})
             << menuTick("231", "菜单面板设置", "环节") << menuTick("23", "菜单面板设置", "开始/停止", "开始");
    for (const char *name : {"结果", "明细一", "明细二", "成绩", "复位"})
        t.fields << menuTick("23", "菜单面板设置", name);
    t.fields << sx("23", "选手编号排列", "表决编号设置",
                   {"WIDTH", "HEIGHT", "TOP", "LEFT", "HANG", "LIE", "HJ", "LJ", "font", "BJ=表决编号背景"})
             << sx("23", "菜单", "菜单设置", {"WIDTH", "HEIGHT", "LEFT", "TOP", "HANG", "LIE", "HJ", "LJ", "font"})
             << sx("23", "计时", "计时设置",
                   {"WIDTH", "HEIGHT", "LEFT", "TOP", "Trans=是否透明", "View=是否显示", "MB_Color=背景色", "font"})
             << sx("23", "详细信息", "标题信息", {"WIDTH", "HEIGHT", "TOP", "LEFT"});
    tabs << t;

    t = makeTab("voting-result", "表决结果设置", "表决系统", "参数设置成功！", "修改失败！", "");
    {
        const char *s = "Chart_TP";
        // The three chart styles form set "图表类型", so exactly one must be ticked.
        t.fields << exclusiveTick(ini(s, "图表设置", "Chart_TP_1", "柱状竖图"), "图表类型")
                 << exclusiveTick(ini(s, "图表设置", "Chart_TP_2", "柱状图横"), "图表类型")
                 << exclusiveTick(ini(s, "图表设置", "Chart_TP_3", "饼状图"), "图表类型")
                 << ini(s, "图表设置", "Chart_TP_SS", "实时动态显示结果", ControlKind::YesNo)
                 << ini(s, "图表设置", "Chart_TP_Color_YN", "自定义图表颜色", ControlKind::YesNo)
                 << ini(s, "图表设置", "Chart_TP_Color", "图表颜色", ControlKind::Color)
                 << ini(s, "图表设置", "Chart_TP_XX", "显示选项", ControlKind::YesNo)
                 << ini(s, "其他设置", "Chart_TP_CXS", "显示出席数/收到数/未按数", ControlKind::YesNo)
                 << ini(s, "其他设置", "Chart_TP_SDS", "显示计时", ControlKind::YesNo)
                 << ini(s, "其他设置", "Chart_TP_BT", "显示标题", ControlKind::YesNo)
                 << ini(s, "其他设置", "Chart_TP_FontName", "字体", ControlKind::Choice)
                 << ini(s, "其他设置", "Chart_TP_FTFont_Size", "大小", ControlKind::Digits)
                 << ini(s, "其他设置", "Chart_TP_FTFont_Color", "颜色", ControlKind::Color)
                 << ini(s, "其他设置", "Chart_TP_TitleName", "标题字体", ControlKind::Choice)
                 << ini(s, "其他设置", "Chart_TP_TitleFont_Size", "大小", ControlKind::Digits)
                 << ini(s, "其他设置", "Chart_TP_TitleFont_Color", "颜色", ControlKind::Color);
    }
    // The SX rows follow the Ini fields, so the settings file and each chart element are written
    // separately.
    t.fields << sx("23", "图表设置", "图表设置", {"WIDTH", "HEIGHT", "TOP", "LEFT", "MB_Color=背景色", "bj=背景"})
             << sx("23", "投票数目", "图表设置", {"font3=投票数目"})
             << sx("23", "投票选项", "图表设置", {"font3=投票选项", "Trans=显示数目", "View=显示百分比", "DJ=!", "HJ=!"})
             << sx("23", "开始/停止", "开始/停止",
                   {"WIDTH", "HEIGHT", "TOP", "LEFT", "HANG", "LIE", "HJ", "LJ", "font", "BJ=换屏显示时间:d"})
             << sx("23", "观众编号面板", "观众编号面板",
                   {"WIDTH", "HEIGHT", "LEFT", "TOP", "Trans=是否透明", "BOLD=是否显示:t", "MB_COLOR"});
    tabs << t;
    return tabs;
}

// ---- SX columns and TShuXing ----

QVariant sxField(const TShuXing &r, const QString &column)
{
    // Columns are upper-cased, so "Trans", "View" and "MB_Color" all map. A column with no branch
    // gives an invalid QVariant.
    const QString c = column.toUpper();
    if (c == QLatin1String("BJ"))
        return r.Picture;
    if (c == QLatin1String("LEFT"))
        return r.Left;
    if (c == QLatin1String("TOP"))
        return r.Top;
    if (c == QLatin1String("WIDTH"))
        return r.Width;
    if (c == QLatin1String("HEIGHT"))
        return r.Height;
    if (c == QLatin1String("HANG"))
        return r.Rows;
    if (c == QLatin1String("LIE"))
        return r.Cols;
    if (c == QLatin1String("HJ"))
        return r.RowGap;
    if (c == QLatin1String("LJ"))
        return r.ColGap;
    if (c == QLatin1String("DS"))
        return r.DS;
    if (c == QLatin1String("DJ"))
        return r.DJ;
    if (c == QLatin1String("COLOR"))
        return r.FontColor;
    if (c == QLatin1String("NAME"))
        return r.FontName;
    if (c == QLatin1String("SIZE"))
        return r.FontSize;
    if (c == QLatin1String("BOLD"))
        return r.Bold;
    if (c == QLatin1String("TRANS"))
        return r.Transparent;
    if (c == QLatin1String("MB_COLOR"))
        return r.BackColor;
    if (c == QLatin1String("VIEW"))
        return r.Visible;
    if (c == QLatin1String("LB"))
        return r.Kind;
    return {};
}

void setSxField(TShuXing &r, const QString &column, const QVariant &v)
{
    // Numbers go through toInt, which yields 0 for text that is not a number. Columns with no
    // branch are ignored, so the row keeps its loaded value.
    const QString c = column.toUpper();
    const int i = v.toInt();
    if (c == QLatin1String("BJ"))
        r.Picture = v.toString();
    else if (c == QLatin1String("LEFT"))
        r.Left = i;
    else if (c == QLatin1String("TOP"))
        r.Top = i;
    else if (c == QLatin1String("WIDTH"))
        r.Width = i;
    else if (c == QLatin1String("HEIGHT"))
        r.Height = i;
    else if (c == QLatin1String("HANG"))
        r.Rows = i;
    else if (c == QLatin1String("LIE"))
        r.Cols = i;
    else if (c == QLatin1String("HJ"))
        r.RowGap = i;
    else if (c == QLatin1String("LJ"))
        r.ColGap = i;
    else if (c == QLatin1String("DS"))
        r.DS = i;
    else if (c == QLatin1String("DJ"))
        r.DJ = i;
    else if (c == QLatin1String("COLOR"))
        r.FontColor = i;
    else if (c == QLatin1String("NAME"))
        r.FontName = v.toString();
    else if (c == QLatin1String("SIZE"))
        r.FontSize = i;
    else if (c == QLatin1String("BOLD"))
        r.Bold = v.toBool();
    else if (c == QLatin1String("TRANS"))
        r.Transparent = v.toBool();
    else if (c == QLatin1String("MB_COLOR"))
        r.BackColor = i;
    else if (c == QLatin1String("VIEW"))
        r.Visible = v.toBool();
    else if (c == QLatin1String("LB"))
        r.Kind = i;
}

// A column's value as its control shows it, and back.
ControlValue fromColumn(const LayoutField &f, const QVariant &v)
{
    // A colour keeps both the QColor from colorFromStored and the stored decimal as text. A tick
    // shows "1" or "0". Bold shows 粗体 or ---- from the stored truth value.
    switch (f.kind) {
    case ControlKind::Color: {
        ControlValue cv;
        cv.color = colorFromStored(v.toInt());
        cv.text = QString::number(v.toInt());
        return cv;
    }
    case ControlKind::YesNo: {
        ControlValue cv;
        cv.ticked = v.toBool();
        cv.text = cv.ticked ? QStringLiteral("1") : QStringLiteral("0");
        return cv;
    }
    case ControlKind::Bold:
        return ControlValue {v.toBool() ? QStringLiteral("粗体") : QStringLiteral("----"), {}, false};
    default:
        return ControlValue {v.toString(), {}, false};
    }
}

QVariant toColumn(const LayoutField &f, const ControlValue &cv)
{
    switch (f.kind) {
    case ControlKind::Color:
        // Converts the colour back through storedColorDecimal, using black when the colour is
        // invalid. strToIntStrict then gives the number, or 0 if that text is not an integer.
        return strToIntStrict(storedColorDecimal(cv.color.isValid() ? cv.color : QColor(Qt::black))).value_or(0);
    case ControlKind::YesNo:
        return cv.ticked;
    case ControlKind::Bold:
        return isBoldText(cv.text);
    case ControlKind::Digits:
        // Trimmed text that is not a number becomes 0.
        return cv.text.trimmed().toInt();
    default:
        return cv.text.trimmed();
    }
}

// Consecutive fields of one element (or one menu row, or the settings file)
// are stored together.
bool sameUnit(const LayoutField &a, const LayoutField &b)
{
    // Ini and Admin neighbours always merge into one unit. Bj and CaiDan fields never merge, so
    // each is its own unit. SX fields merge only within one key and element.
    if (a.store != b.store)
        return false;
    switch (a.store) {
    case LayoutStore::Ini:
    case LayoutStore::Admin:
        return true;
    case LayoutStore::Sx:
        return a.key == b.key && a.element == b.element;
    case LayoutStore::Bj:
    case LayoutStore::CaiDan:
        return false;
    }
    return false;
}

// The pointers point into tab.fields and stay valid while the tab lives; the tabs from
// layoutTabs() live for the program. Example: [ini, ini, sx 10/A, sx 10/A, sx 10/B, caidan,
// caidan] gives units {ini, ini}, {A, A}, {B}, {caidan}, {caidan}.
QList<QList<const LayoutField *>> unitsOf(const LayoutTab &tab)
{
    QList<QList<const LayoutField *>> units;
    for (const LayoutField &f : tab.fields) {
        if (!units.isEmpty() && sameUnit(*units.last().first(), f))
            units.last() << &f;
        else
            units.append({&f});
    }
    return units;
}

ControlValue valueOr(const LayoutValues &values, const LayoutField &f)
{
    // A field with no entry in `values` takes its default text through layoutValue, so partial
    // value maps still save complete units.
    const auto it = values.constFind(f.address());
    return it != values.cend() ? *it : layoutValue(f, f.defaultValue);
}

} // namespace

QString LayoutField::address() const
{
    // Example: "sx\t10\t菜单\tWIDTH". An empty element is written "-", so the ranking tab's flag is
    // "ini\tJF_PM\t-\tJF_PM_HJF" and the admin low score is "admin\t1\t-\tLOW".
    return storeName(store) + kTab + key + kTab + (element.isEmpty() ? QStringLiteral("-") : element) + kTab + field;
}

const LayoutField *LayoutTab::fieldAt(const QString &address) const
{
    // A linear scan that builds each field's address; the first match wins.
    for (const LayoutField &f : fields)
        if (f.address() == address)
            return &f;
    return nullptr;
}

const QList<LayoutTab> &layoutTabs()
{
    static const QList<LayoutTab> tabs = buildTabs();
    return tabs;
}

const LayoutTab *layoutTab(const QString &idOrCaption)
{
    // Matches either the id or the caption, returning the first tab in build order.
    for (const LayoutTab &t : layoutTabs())
        if (t.id == idOrCaption || t.caption == idOrCaption)
            return &t;
    return nullptr;
}

QString layoutText(const LayoutField &field, const ControlValue &value)
{
    switch (field.kind) {
    case ControlKind::Color:
        // The stored decimal form of the colour, using black when the control holds no valid
        // colour.
        return storedColorDecimal(value.color.isValid() ? value.color : QColor(Qt::black));
    case ControlKind::YesNo:
        return value.ticked ? QStringLiteral("1") : QStringLiteral("0");
    case ControlKind::Bold:
        return isBoldText(value.text) ? QStringLiteral("粗体") : QStringLiteral("----");
    default:
        return value.text.trimmed();
    }
}

ControlValue layoutValue(const LayoutField &field, const QString &text)
{
    // Bold text is normalised, so anything isBoldText does not accept becomes "----".
    ControlValue v = controlValue(field.kind, text);
    if (field.kind == ControlKind::Bold)
        v.text = isBoldText(text) ? QStringLiteral("粗体") : QStringLiteral("----");
    return v;
}

QString refusedValue(const LayoutField &field, const QString &text)
{
    const QString t = text.trimmed();
    switch (field.kind) {
    case ControlKind::Digits: {
        // Empty text, or text that digitsOnly changes, is refused before the range check.
        if (t.isEmpty() || digitsOnly(t) != t)
            return kDigitsOnlyMessage;
        // Positions, sizes and counts of the stage stay within a sane range
        // (the stage is 1024 x 768, scaled at most a few times); the admin
        // row's numbers within what its integer columns hold.
        const qint64 limit = field.store == LayoutStore::Admin ? qint64(std::numeric_limits<int>::max()) : kLayoutNumberLimit;
        bool ok = false;
        // At most 18 digits always fit a qint64. Longer text leaves ok false and is refused as out
        // of range, as is any value above the store's limit (int max for admin fields).
        const qint64 value = t.size() <= 18 ? t.toLongLong(&ok) : 0;
        if (!ok || value > limit)
            return QStringLiteral("数值超出范围（0～%1）").arg(limit);
        return {};
    }
    case ControlKind::YesNo:
        // Only the exact texts "0" and "1" pass.
        return t == QLatin1String("0") || t == QLatin1String("1") ? QString() : QStringLiteral("0 or 1 expected");
    case ControlKind::Bold:
        return t == QStringLiteral("粗体") || t == QLatin1String("----") ? QString() : QStringLiteral("粗体 or ---- expected");
    case ControlKind::Color:
        // Any text strToIntStrict accepts passes as a colour.
        return strToIntStrict(t) ? QString() : QStringLiteral("a colour number expected");
    default:
        // The choice check compares trimmed text exactly. Line breaks are refused because an
        // exported value must fit on one line; parseLayoutFile splits on '\n'.
        if (!field.choices.isEmpty() && !field.choices.contains(t))
            return QStringLiteral("one of %1 expected").arg(field.choices.join(QLatin1Char(' ')));
        if (t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')))
            return QStringLiteral("a line break");
        return {};
    }
}

QString exclusiveProblem(const LayoutTab &tab, const LayoutValues &values)
{
    // Ticks are counted per set in field order, and missing values take the field default. The
    // first set, in tab order, without exactly one tick is reported; for example, both 平均分 and 总分
    // ticked gives "平均分/总分: exactly one tick expected".
    QHash<QString, int> ticks;
    QStringList order;
    for (const LayoutField &f : tab.fields) {
        if (f.exclusive.isEmpty())
            continue;
        if (!ticks.contains(f.exclusive))
            order << f.exclusive;
        ticks[f.exclusive] += valueOr(values, f).ticked ? 1 : 0;
    }
    for (const QString &set : order)
        if (ticks.value(set) != 1)
            return QStringLiteral("%1: exactly one tick expected").arg(set);
    return {};
}

PageResult loadLayoutTab(const Settings &settings, QSqlDatabase db, const LayoutTab &tab, LayoutValues *values)
{
    values->clear();
    PageResult result {true, QString(), QString()};
    // The settings file is read at most once, at the first Ini unit, and shared by every later Ini
    // unit of the tab.
    bool iniRead = false;
    IniFile document;
    for (const auto &unit : unitsOf(tab)) {
        const LayoutField &first = *unit.first();
        switch (first.store) {
        case LayoutStore::Ini: {
            if (!iniRead) {
                if (!document.load(settings.path()))
                    return {false, tab.readFailedText, QStringLiteral("cannot read %1").arg(settings.path())};
                iniRead = true;
            }
            for (const LayoutField *f : unit) {
                const QString stored = document.value(f->key, f->field, f->defaultValue).trimmed();
                if (f->kind == ControlKind::Color && !stored.isEmpty() && !strToIntStrict(stored)) {
                    // Not a colour: the page's read failure, and the default.
                    values->insert(f->address(), layoutValue(*f, f->defaultValue));
                    // Loading goes on after a bad colour. A later bad colour overwrites the
                    // result, so the message names the last one found.
                    result = {false, tab.readFailedText, QStringLiteral("%1 is not a colour: %2").arg(f->field, stored)};
                    continue;
                }
                values->insert(f->address(), layoutValue(*f, stored));
            }
            break;
        }
        case LayoutStore::Sx: {
            TShuXing row;
            // A missing SX row fills every field of the element with its default.
            const bool found = ReadSX(db, first.key, first.element, row);
            for (const LayoutField *f : unit)
                values->insert(f->address(), found ? fromColumn(*f, sxField(row, f->field)) : layoutValue(*f, f->defaultValue));
            break;
        }
        case LayoutStore::Bj: {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT BJT FROM BJ WHERE GNMK = ?"));
            q.addBindValue(first.key);
            // A failed query and a missing row are treated alike: the field takes its default.
            const bool found = q.exec() && q.next();
            values->insert(first.address(), layoutValue(first, found ? q.value(0).toString() : first.defaultValue));
            break;
        }
        case LayoutStore::CaiDan: {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT IsShow FROM CaiDan WHERE GNMK = ? AND CAIDANNAME = ?"));
            q.addBindValue(first.key);
            q.addBindValue(first.element);
            const bool found = q.exec() && q.next();
            // A missing menu row reads as ticked.
            values->insert(first.address(), fromColumn(first, found ? q.value(0) : QVariant(true)));
            break;
        }
        case LayoutStore::Admin: {
            QSqlQuery q(db);
            QStringList columns;
            for (const LayoutField *f : unit)
                columns << f->field;
            // Column names cannot be bound, so they are joined into the SQL text; they come only
            // from fields built by admin().
            q.prepare(QStringLiteral("SELECT %1 FROM admin WHERE id = 1").arg(columns.join(QStringLiteral(", "))));
            const bool found = q.exec() && q.next();
            for (int i = 0; i < unit.size(); ++i)
                values->insert(unit.at(i)->address(),
                               layoutValue(*unit.at(i), found ? q.value(i).toString() : unit.at(i)->defaultValue));
            break;
        }
        }
    }
    return result;
}

PageResult saveLayoutTab(const Settings &settings, QSqlDatabase db, const LayoutTab &tab, const LayoutValues &values,
                         QString *badAddress)
{
    // A tab made only of settings-file fields reports its own saveFailedText; any database field
    // switches failures to kLayoutPostFailed.
    const bool iniOnly
        = std::all_of(tab.fields.cbegin(), tab.fields.cend(), [](const LayoutField &f) { return f.store == LayoutStore::Ini; });
    // Checked before anything is written.
    for (const LayoutField &f : tab.fields) {
        // Hidden fields are checked too, but their refusals are ignored, so a kept value is
        // written back as loaded.
        const QString why = refusedValue(f, layoutText(f, valueOr(values, f)));
        if (!why.isEmpty() && f.shown) {
            if (badAddress)
                *badAddress = f.address();
            return {false, iniOnly ? tab.saveFailedText : kLayoutPostFailed, QStringLiteral("%1: %2").arg(f.label, why)};
        }
    }
    if (const QString problem = exclusiveProblem(tab, values); !problem.isEmpty())
        return {false, iniOnly ? tab.saveFailedText : kLayoutPostFailed, problem};
    const LayoutField *low = tab.fieldAt(QStringLiteral("admin\t1\t-\tLOW"));
    const LayoutField *high = tab.fieldAt(QStringLiteral("admin\t1\t-\tHIGH"));
    // Only a tab with both admin LOW and HIGH runs this check. For example, LOW 10 with HIGH 5 is
    // refused and badAddress points at LOW.
    if (low && high && valueOr(values, *low).text.trimmed().toLongLong() > valueOr(values, *high).text.trimmed().toLongLong()) {
        if (badAddress)
            *badAddress = low->address();
        return {false, tab.adminFailedText, QStringLiteral("the lowest score is above the highest")};
    }

    // Units are written in order, and the first failure returns at once; units written before it
    // stay written.
    for (const auto &unit : unitsOf(tab)) {
        const LayoutField &first = *unit.first();
        switch (first.store) {
        case LayoutStore::Ini: {
            // A colour that reads as the same number keeps its stored form
            // ("$0000FBFB" stays so when 64507 is saved).
            const IniFile document = settings.load();
            QList<SettingChange> changes;
            for (const LayoutField *f : unit) {
                QString text = layoutText(*f, valueOr(values, *f));
                if (f->kind == ControlKind::Color) {
                    const std::optional<QString> stored = document.value(f->key, f->field);
                    if (stored && strToIntStrict(stored->trimmed()) == strToIntStrict(text))
                        text = stored->trimmed();
                }
                // All fields of the unit go to settings.write in one call.
                changes.append({f->key, f->field, text});
            }
            QString error;
            if (!settings.write(changes, &error))
                return {false, iniOnly ? tab.saveFailedText : kLayoutPostFailed, error};
            break;
        }
        case LayoutStore::Sx: {
            TShuXing row;
            // The SX row is read first and only the tab's columns are replaced, so columns without
            // a field keep their stored values; a missing row is a failure.
            if (!ReadSX(db, first.key, first.element, row))
                return {false, kLayoutPostFailed, QStringLiteral("no layout row %1/%2").arg(first.key, first.element)};
            for (const LayoutField *f : unit)
                setSxField(row, f->field, toColumn(*f, valueOr(values, *f)));
            QString error;
            if (!WriteSX(db, first.key, first.element, row, &error))
                return {false, kLayoutPostFailed, error};
            break;
        }
        case LayoutStore::Bj: {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE BJ SET BJT = ? WHERE GNMK = ?"));
            q.addBindValue(boundText(layoutText(first, valueOr(values, first))));
            q.addBindValue(first.key);
            // Exactly one BJ row must change, so a missing row is a failure. The message is the
            // database error, or "no BJ row" when the query ran.
            if (!q.exec() || q.numRowsAffected() != 1)
                return {false, kLayoutPostFailed,
                        q.lastError().isValid() ? q.lastError().text() : QStringLiteral("no BJ row %1").arg(first.key)};
            break;
        }
        case LayoutStore::CaiDan: {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE CaiDan SET IsShow = ? WHERE GNMK = ? AND CAIDANNAME = ?"));
            q.addBindValue(valueOr(values, first).ticked ? 1 : 0);
            q.addBindValue(first.key);
            q.addBindValue(first.element);
            // An UPDATE matching no menu row still succeeds.
            if (!q.exec())
                return {false, kLayoutPostFailed, q.lastError().text()};
            break;
        }
        case LayoutStore::Admin: {
            QStringList sets;
            for (const LayoutField *f : unit)
                sets << QStringLiteral("%1 = ?").arg(f->field);
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE admin SET %1 WHERE id = 1").arg(sets.join(QStringLiteral(", "))));
            for (const LayoutField *f : unit)
                q.addBindValue(boundText(layoutText(*f, valueOr(values, *f))));
            // Admin row id 1 must exist and be changed; otherwise the tab's adminFailedText is
            // returned.
            if (!q.exec() || q.numRowsAffected() != 1)
                return {false, tab.adminFailedText,
                        q.lastError().isValid() ? q.lastError().text() : QStringLiteral("no admin row 1")};
            break;
        }
        }
    }
    return {true, tab.savedText, QString()};
}

QString storedFilePath(const QString &root, const QString &chosen)
{
    // Example: with root "/stage", the choice "/stage/Res/a.jpg" is stored as "Res\a.jpg". A
    // relative path, an empty root, or a path outside the root is returned trimmed but otherwise
    // unchanged.
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(chosen.trimmed()));
    if (root.isEmpty() || !QDir::isAbsolutePath(path))
        return chosen.trimmed();
    const QString base = QDir::cleanPath(QDir(root).absolutePath());
    // Appending '/' keeps "/stage2/x" from counting as inside "/stage".
    if (!path.startsWith(base + QLatin1Char('/')))
        return chosen.trimmed();
    return path.mid(base.size() + 1).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

bool storeRoundScoreHidden(const Settings &settings, bool hidden, QString *error)
{
    // Writes the same key as the ranking tab's "不显示环节分" tick: "1" hides and "0" shows.
    return settings.write(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF"),
                          hidden ? QStringLiteral("1") : QStringLiteral("0"), error);
}

// Each field gives one line: its address, a tab, then its text. A tab whose load fails is still
// exported with defaults for the missing fields, unless the load left no values at all; the
// failure is recorded in errors either way.
LayoutFileResult exportLayout(const Settings &settings, QSqlDatabase db, const QList<const LayoutTab *> &tabs)
{
    LayoutFileResult result;
    for (const LayoutTab *tab : tabs) {
        LayoutValues values;
        const PageResult loaded = loadLayoutTab(settings, db, *tab, &values);
        if (!loaded.ok) {
            result.ok = false;
            result.errors << QStringLiteral("%1: %2").arg(tab->id, loaded.message);
            if (values.isEmpty())
                continue;
        }
        for (const LayoutField &f : tab->fields)
            result.text += f.address() + kTab + layoutText(f, valueOr(values, f)) + QLatin1Char('\n');
    }
    return result;
}

// Blank lines and lines starting with '#' are skipped, and a trailing '\r' is dropped, so CRLF
// files parse. The first bad line stops the parse with its 1-based number; lines accepted before
// it are already in *lines.
LayoutFileResult parseLayoutFile(const QString &text, QList<QPair<QString, QString>> *lines, QList<const LayoutTab *> *touched)
{
    LayoutFileResult result;
    const QStringList all = text.split(QLatin1Char('\n'));
    for (int i = 0; i < all.size(); ++i) {
        QString line = all.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(kTab);
        const auto refuse = [&](const QString &why) {
            result.ok = false;
            result.errors << QStringLiteral("refused: line %1: %2").arg(i + 1).arg(why);
            return result;
        };
        // A value containing a tab splits into more than five parts and is refused.
        if (parts.size() != 5)
            return refuse(QStringLiteral("five tab-separated fields expected"));
        const QString address = QStringList(parts.mid(0, 4)).join(kTab);
        bool known = false;
        // An address may belong to several tabs. The value must pass each field's check, and every
        // such tab is marked touched.
        for (const LayoutTab &tab : layoutTabs()) {
            const LayoutField *f = tab.fieldAt(address);
            if (!f)
                continue;
            if (const QString why = refusedValue(*f, parts.at(4)); !why.isEmpty())
                return refuse(why);
            known = true;
            if (!touched->contains(&tab))
                touched->append(&tab);
        }
        if (!known)
            return refuse(QStringLiteral("no field %1").arg(QStringList(parts.mid(0, 4)).join(QLatin1Char(' '))));
        // A repeated address is appended again; importLayout applies lines in order, so the last
        // one wins.
        lines->append({address, parts.at(4)});
    }
    return result;
}

LayoutFileResult importLayout(const Settings &settings, QSqlDatabase db, const QString &text)
{
    // Every line checked before anything is written.
    QList<QPair<QString, QString>> lines; // address, value
    QList<const LayoutTab *> touched;
    // All lines are parsed and checked before any tab is loaded or saved; a refused file writes
    // nothing.
    LayoutFileResult result = parseLayoutFile(text, &lines, &touched);
    if (!result.ok)
        return result;
    QList<LayoutValues> applied;
    for (const LayoutTab *tab : touched) {
        LayoutValues values;
        loadLayoutTab(settings, db, *tab, &values);
        // Each line overwrites the loaded value of its field, in file order.
        for (const auto &[address, value] : lines)
            if (const LayoutField *f = tab->fieldAt(address))
                values.insert(address, layoutValue(*f, value));
        // Every touched tab passes its exclusive check before the first save, so a bad set refuses
        // the whole file.
        if (const QString problem = exclusiveProblem(*tab, values); !problem.isEmpty()) {
            result.ok = false;
            result.errors << QStringLiteral("refused: %1: %2").arg(tab->id, problem);
            return result;
        }
        applied << values;
    }
    // Tabs are saved in the order the file first touched them. A failed save is recorded and the
    // remaining tabs are still saved.
    for (int i = 0; i < touched.size(); ++i) {
        const PageResult saved = saveLayoutTab(settings, db, *touched.at(i), applied.at(i));
        if (saved.ok) {
            result.messages << QStringLiteral("%1: %2").arg(touched.at(i)->id, saved.message);
        } else {
            result.ok = false;
            result.errors << QStringLiteral("%1: %2 (%3)").arg(touched.at(i)->id, saved.message, saved.detail);
        }
    }
    return result;
}

} // namespace qs
