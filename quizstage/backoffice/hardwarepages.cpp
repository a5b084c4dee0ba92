/*
 * Builds three settings pages (buzz-in, timing, hardware) as lists of SettingsRow, plus small
 * rules for controls on those pages. Each page carries its tab name, its rows, the texts shown
 * after a save or a read, and on two pages a clockKey naming the row of kind Time.
 * settingsPageNamed rebuilds all three pages on every call and returns the first whose name
 * matches. The rule helpers work on the control texts alone and read no settings.
 */
#include "hardwarepages.h"

#include "core/settings.h"
#include "input/buzzermodels.h"

namespace qs {

namespace {

// Section and key are converted from Latin-1 and the label from UTF-8. A null pageDefault (the
// default argument `{}`) falls back to Settings::catalogueDefault for that section and key. Any
// non-null text, even an empty literal, replaces the catalogue default, as "00:15" does for
// QDQ_XS.
SettingsRow row(const char *section, const char *key, const char *label, ControlKind kind, const QString &pageDefault = {},
                const QStringList &choices = {})
{
    const QString s = QString::fromLatin1(section);
    const QString k = QString::fromLatin1(key);
    return {s, k, QString::fromUtf8(label), kind, pageDefault.isNull() ? Settings::catalogueDefault(s, k) : pageDefault, choices};
}

} // namespace

const QString kBuzzModeExplanation
    = QStringLiteral("说明：1、预备：“3、2、1、开始”抢答模式        2、预备：“嘟”（1秒）抢答模式\r\n      "
                     "3、手动控制（主持人说开始后）抢答模式     4、任意抢答模式");

// The label "间隔秒数" appears on three rows; each row keeps its own key (QDQ_PMJG, QDQ_SSJG,
// QDQ_ZSSJG), so rows are told apart by key, never by label.
SettingsPage buzzInSettingsPage()
{
    SettingsPage page;
    page.name = QStringLiteral("抢答设置");
    page.rows = {
        row("QDQ", "QDQ_XS", "抢答器限时", ControlKind::Time, QStringLiteral("00:15")),
        row("QDQ", "QDQ_QDFS", "抢答方式", ControlKind::Digits),
        row("QDQ", "QDQ_ZKIDH", "主控ID号：", ControlKind::Digits),
        row("QDQ", "QDQ_QDWLPD", "抢答违例判断", ControlKind::Choice, {}, {QStringLiteral("后判"), QStringLiteral("先判")}),
        row("QDQ", "QDQ_YBSY", "抢答预备声音", ControlKind::File),
        row("QDQ", "QDQ_QDQSY", "抢答到声音", ControlKind::File),
        row("QDQ", "QDQ_QDWXSY", "抢答无效声音", ControlKind::File),
        row("QDQ", "QDQ_DTSJDSY", "答题时间到声音", ControlKind::File),
        row("QDQ", "QDQ_JFTSY", "加分提示音", ControlKind::File),
        row("QDQ", "QDQ_JFTSY1", "减分提示音", ControlKind::File),
        row("QDQ", "QDQ_PMCS", "跑马次数", ControlKind::Digits),
        row("QDQ", "QDQ_PMJG", "间隔秒数", ControlKind::Digits),
        row("QDQ", "QDQ_SSCS", "闪烁功能闪烁次数", ControlKind::Digits),
        row("QDQ", "QDQ_SSJG", "间隔秒数", ControlKind::Digits),
        row("QDQ", "QDQ_ZSSCS", "中间一条闪烁功能闪烁次数", ControlKind::Digits),
        row("QDQ", "QDQ_ZSSJG", "间隔秒数", ControlKind::Digits),
        row("QDQ", "QDQ_JSPH", "计时屏号", ControlKind::Digits),
        row("QDQ", "QDQ_Success", "启用记分屏中抢答成功提示", ControlKind::YesNo),
        row("QDQ", "QDQ_Failure", "启用记分屏中抢答违例提示", ControlKind::YesNo),
    };
    page.savedText = QStringLiteral("基本设置-功能设置成功！");
    page.saveFailedText = QStringLiteral("基本设置-功能设置失败！");
    page.readFailedText = QStringLiteral("读取基本设置-功能设置失败！");
    // clockKey names QDQ_XS, the only row of kind Time on this page.
    page.clockKey = QStringLiteral("QDQ_XS");
    return page;
}

SettingsPage timingSettingsPage()
{
    SettingsPage page;
    page.name = QStringLiteral("计时设置");
    page.rows = {
        row("JS_JM", "JS_JM_BJ", "背景", ControlKind::File),
        row("JS_JM", "JS_JM_YY", "音乐", ControlKind::File),
        row("JS_JM", "JS_JM_JSFS", "计时方式", ControlKind::Choice, {}, {QStringLiteral("正计时"), QStringLiteral("倒计时")}),
        row("JS_JM", "JS_JM_JSCZ", "时钟初值(MM:SS)", ControlKind::Time, QStringLiteral("00:30")),
        row("JS_JM", "JS_JM_DJSTS", "倒计时提示设置", ControlKind::Text),
        row("JS_JM", "JS_JM_DJSTSSY", "倒计时提示声音", ControlKind::File),
        row("JS_JM", "JS_JM_NAME", "字体", ControlKind::Choice),
        row("JS_JM", "JS_JM_SIZE", "大小", ControlKind::Digits, QStringLiteral("220")),
        row("JS_JM", "JS_JM_COLOR", "FC", ControlKind::Color),
        row("JS_JM", "JS_JM_BOLD", "粗体", ControlKind::Bold),
        row("JS_JM", "JS_JM_TSCOLOR", "显示提示信息", ControlKind::Color),
    };
    page.savedText = QStringLiteral("计时系统界面设置成功！");
    page.saveFailedText = QStringLiteral("计时系统界面设置失败！");
    page.readFailedText = QStringLiteral("读取计时系统界面设置失败！");
    // As on the buzz-in page, clockKey names the only Time row here, JS_JM_JSCZ, whose page
    // default is "00:30".
    page.clockKey = QStringLiteral("JS_JM_JSCZ");
    return page;
}

// Unlike the other two pages, this one sets no saveFailedText, so that member keeps its
// default-constructed value. The last row, TPQ_XH, has an empty label.
SettingsPage hardwareSettingsPage()
{
    SettingsPage page;
    page.name = QStringLiteral("硬件设置");
    page.rows = {
        // Absent keys read as the stage reads them (the settings catalogue):
        // a save never changes what an absent key meant, such as the frame
        // family of a KTB-40 site.
        row("QDQ", "QDQ_XH", "硬件型号", ControlKind::Choice, {}, hardwareModels()),
        row("QDQ", "QDQ_COM", "串口号", ControlKind::Choice),
        row("TP", "TPQ_Com", "串口号（多个用逗号隔开）", ControlKind::Text),
        row("TP", "TPQ_XH", "", ControlKind::Text),
    };
    page.savedText = QStringLiteral("参数设置成功！");
    // Errors are reported with the system's own text.
    page.readFailedText = QStringLiteral("读取硬件设置失败！");
    return page;
}

// The three pages are rebuilt on each call. Names compare exactly and case-sensitively; an unknown
// name gives std::nullopt.
std::optional<SettingsPage> settingsPageNamed(const QString &name)
{
    for (const SettingsPage &page : {buzzInSettingsPage(), timingSettingsPage(), hardwareSettingsPage()})
        if (page.name == name)
            return page;
    return std::nullopt;
}

// Only the trimmed text "3" enables the field: " 3 " enables it, while "03" and "3.0" do not.
bool masterIdEnabled(const QString &mode) { return mode.trimmed() == QLatin1String("3"); }

QStringList hardwareModels()
{
    return {model::ktb30(), model::ktb35(), model::ktb40(), model::ktb50(), model::ktb60(), model::ktb70()};
}

// The model text is trimmed, then compared exactly and case-sensitively with model::ktb70().
bool keypadPortsShown(const QString &modelText) { return modelText.trimmed() == model::ktb70(); }

// Example: ports "COM1,COM2" with port " com2 " trims to "com2", which matches "COM2" ignoring
// case, so ports come back unchanged. Port "COM3" gives "COM1,COM2,COM3". A blank ports text gives
// just "COM3". The new name is appended to `ports` as given, untrimmed, so "COM1 " becomes "COM1
// ,COM3".
QString withPortAdded(const QString &ports, const QString &port)
{
    const QString name = port.trimmed();
    if (name.isEmpty())
        return ports;
    // SkipEmptyParts drops empty entries such as the one in "COM1,,COM2" before names are
    // compared.
    const QStringList names = ports.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &existing : names)
        if (existing.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return ports;
    return ports.trimmed().isEmpty() ? name : ports + QLatin1Char(',') + name;
}

} // namespace qs
