/*
 * Builds the back-office window: a column of checkable buttons, one per PageSpec, each bound to a
 * QTabWidget held in a stacked widget. Tabs are filled by caption. Some captions get their own
 * pages (question bank, auxiliary windows, results, people, buzz, timing, hardware and layout
 * tabs), and any other caption gets a placeholder label. switchTo is the one path for changing
 * page: it applies the tab flags, reloads the page's data and every settings page on it, and
 * checks the button. FormShow reads the flags from MenuFlagStore into m_flags, and the "布局设置" tab
 * edits them. Notices from Dialogs are heard between show and hide and gathered on a red line.
 */
#include "backofficewindow.h"
#include "peoplepage.h"

#include "auxwindowpage.h"
#include "layouttabpage.h"
#include "questionbankpage.h"
#include "resultspage.h"
#include "settingspagewidget.h"

#include "backoffice/backofficepassword.h"
#include "backoffice/layoutflags.h"
#include "core/dialogs.h"
#include "core/logcategories.h"
#include "core/settings.h"
#include "core/sheets/sheetfiles.h"
#include "core/ui/stagecontext.h"
#include "input/linkfactory.h"
#include "input/seriallink.h"
#include "scoring/displays/contestantscoredisplays.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qs {

namespace {

// One left button: its UTF-8 caption, the object name of its tab widget, and its tab captions in
// order.
struct PageSpec
{
    const char *button;
    const char *control; // object name of the page control
    QStringList tabs;
};

const QList<PageSpec> &pageSpecs()
{
    // Built once. Its order is the top-to-bottom button order and the order of buttonCaptions; the
    // constructor picks each tab's content by the caption listed here.
    static const QList<PageSpec> specs = {
        {"基本设置", "PageControl_JBSZ", {"基本设置", "辅助窗口", "选手设置", "选手抽签", "评委设置", "观众设置"}},
        {"环节设置",
         "PageControl_STXT",
         {"环节设置", "环节界面", "题内容界面", "选题界面", "选组界面", "风险题界面", "共答题界面"}},
        {"抢答系统", "PageControl_QTSZ", {"抢答设置"}},
        {"计时系统", "PageControl_CSZB", {"计时设置"}},
        {"记分系统", "PageControl_QDXT", {"成绩统计", "分数界面", "环节分界面", "排名界面", "记分面板"}},
        {"评分系统", "PageControl_JFXT", {"评分设置1", "评委设置2"}},
        {"表决系统", "PageControl_JSXT", {"表决基本设置", "表决结果设置"}},
        {"硬件设置", "PageControl_YJSZ", {"硬件设置"}},
        {"其他设置", "PageControl_RJZC", {"布局设置"}},
    };
    return specs;
}

// Used by switchTo to gate the layout tab behind the password.
const QString kOther = QStringLiteral("其他设置");
const QString kLayoutTab = QStringLiteral("布局设置");

// Returns the index of the first tab with that exact caption, or -1 when there is none.
int tabIndex(const QTabWidget *page, const QString &caption)
{
    for (int i = 0; i < page->count(); ++i)
        if (page->tabText(i) == caption)
            return i;
    return -1;
}

// The centred grey label given to every tab that has no page of its own.
QWidget *laterTab(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("本页的设置项将在后续版本中提供。"), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #666;"));
    return label;
}

} // namespace

// Qt::Window makes this a top-level window even when it has a parent. The Settings and
// DiskSheetFiles it owns are passed by reference to the pages built below.
TF_HouTaiNew::TF_HouTaiNew(StageContext &context, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_context(context)
    , m_dialogs(dialogs)
    , m_settings(std::make_unique<Settings>(context.folder()))
    , m_files(std::make_unique<DiskSheetFiles>())
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("F_HouTaiNew"));
    setWindowTitle(QStringLiteral("后台管理系统"));
    resize(1024, 768);
    // The model and the port are read at each send: a change saved on the
    // hardware page counts at once.
    if (LinkFactory *links = context.links())
        m_scoreDisplays = std::make_unique<PassContestantScoreDisplays>(
            std::make_unique<SerialScoreDisplay>(links->makeSerialLink(), PortUse::BackOffice), dialogs, context.db(),
            [folder = context.folder()] {
                const Settings settings(folder);
                return ScoreDisplayPort {settings.readString(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH")),
                                         settings.readString(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"))};
            });

    auto *left = new QWidget(this);
    // The column's width is fixed at 132 px. The ":checked" style marks the button of the current
    // page.
    left->setFixedWidth(132);
    left->setStyleSheet(QStringLiteral(
        "QPushButton { min-height: 52px; font-size: 15px; font-weight: bold; color: #1f2a44;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffaf0, stop:1 #f0dca8);"
        " border: 1px solid #b08024; border-radius: 6px; }"
        "QPushButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f3d27a, stop:1 #c9962e); }"));
    auto *buttons = new QVBoxLayout(left);
    buttons->setContentsMargins(6, 6, 6, 6);
    auto *group = new QButtonGroup(this);
    // Exclusive, so only one button stays checked; switchTo moves the check by calling setChecked.
    group->setExclusive(true);

    for (const PageSpec &spec : pageSpecs()) {
        const QString caption = QString::fromUtf8(spec.button);
        auto *button = new QPushButton(caption, left);
        button->setCheckable(true);
        group->addButton(button);
        buttons->addWidget(button);
        m_buttons.insert(caption, button);
        connect(button, &QPushButton::clicked, this, [this, caption] { switchTo(caption); });

        auto *page = new QTabWidget(m_pages);
        page->setObjectName(QString::fromLatin1(spec.control));
        for (const QString &tab : spec.tabs) {
            QWidget *content = nullptr;
            // The question bank goes only on the "环节设置" tab of the "环节设置" button. "辅助窗口" is
            // matched on any page. The order of these branches decides which builder wins a
            // caption.
            if (caption == QStringLiteral("环节设置") && tab == QStringLiteral("环节设置")) {
                m_bank = new QuestionBankPage(context.db(), *m_settings, dialogs, *m_files, page);
                content = m_bank;
            } else if (tab == QStringLiteral("辅助窗口")) {
                // Kept in m_aux so switchTo can reload it and the tour can reach its menu list.
                m_aux = new AuxWindowPage(context.db(), *m_settings, dialogs, page);
                content = m_aux;
            } else if (tab == kLayoutTab) {
                content = buildLayoutFlagsTab();
            } else if (tab == QStringLiteral("抢答设置")) {
                content = makeBuzzInPage(*m_settings, dialogs, page);
            } else if (tab == QStringLiteral("计时设置")) {
                content = makeTimingPage(*m_settings, dialogs, page);
            } else if (tab == QStringLiteral("硬件设置")) {
                // The folder is copied, and ports are listed each time the hardware page calls the
                // function.
                const ProgramFolder folder = context.folder();
                content = makeHardwarePage(
                    *m_settings, dialogs,
                    [folder] {
                        QStringList ports;
                        ListSerialPorts(ports, folder);
                        return ports;
                    },
                    page);
            } else if (tab == QStringLiteral("成绩统计")) {
                m_results = new ResultsPage(context.db(), dialogs, *m_files, page);
                content = m_results;
            } else if (const LayoutTab *layout = layoutTab(tab)) {
                // The inner settings page is registered by tab caption before it is wrapped, so
                // switchTo reloads it even though the tab holds the view.
                SettingsPageWidget *layoutPage = makeLayoutTabPage(*layout, *m_settings, context.db(), dialogs);
                m_settingsPages.insert(tab, layoutPage);
                content = makeLayoutTabView(layoutPage, *layout, *m_settings, context.db(), dialogs, page, context.previews);
            } else if (tab == QStringLiteral("选手设置") || tab == QStringLiteral("评委设置")
                       || tab == QStringLiteral("观众设置")) {
                // Maps the caption to a PeopleKind; anything other than the first two captions is
                // the audience.
                const PeopleKind kind = tab == QStringLiteral("选手设置") ? PeopleKind::Contestants
                    : tab == QStringLiteral("评委设置")                   ? PeopleKind::Judges
                                                                          : PeopleKind::Audience;
                auto *people = new PeoplePage(kind, context.db(), dialogs, *m_files, page);
                people->setScoreDisplays(m_scoreDisplays.get());
                m_people.insert(tab, people);
                content = people;
            } else {
                content = laterTab(page);
            }
            // Every content widget that is a SettingsPageWidget is keyed by its tab caption. If a
            // caption were shared between pages, the last one registered would win.
            if (auto *settingsPage = qobject_cast<SettingsPageWidget *>(content))
                m_settingsPages.insert(tab, settingsPage);
            page->addTab(content, tab);
        }
        m_pages->addWidget(page);
        m_pageOf.insert(caption, page);
    }
    // The stretch pushes the notice line to the bottom of the column, under the buttons.
    buttons->addStretch();
    // What a device or the network told while the window is up (a score
    // display that does not answer): a line, never a box.
    m_notice = new QLabel(left);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: #b01c1c; font-weight: bold;"));
    m_notice->hide();
    buttons->addWidget(m_notice);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(left);
    layout->addWidget(m_pages, 1);
}

// Stops listening, so Dialogs no longer calls tellNotice on a destroyed window.
TF_HouTaiNew::~TF_HouTaiNew() { stopHearingNotices(); }

void TF_HouTaiNew::tellNotice(const QString &text)
{
    // A repeated notice is dropped. The line shows each distinct notice once, one per row, in the
    // order told, and each is logged once.
    if (m_told.contains(text))
        return;
    m_told << text;
    qCWarning(lcUi).noquote() << "operator notice:" << text;
    m_notice->setText(m_told.join(QLatin1Char('\n')));
    m_notice->show();
}

void TF_HouTaiNew::stopHearingNotices()
{
    // An id of 0 means no listener is registered.
    if (m_noticeListener)
        m_dialogs.stopListening(m_noticeListener);
    m_noticeListener = 0;
}

QStringList TF_HouTaiNew::buttonCaptions()
{
    QStringList captions;
    for (const PageSpec &spec : pageSpecs())
        captions << QString::fromUtf8(spec.button);
    return captions;
}

QWidget *TF_HouTaiNew::buildLayoutFlagsTab()
{
    // The tab has no parent here; addTab in the constructor reparents it.
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    QGroupBox *box = nullptr;
    QGridLayout *grid = nullptr;
    int row = 0;
    for (const LayoutFlagLine &line : layoutFlagLines()) {
        // Consecutive lines with the same group share one box, and row numbering starts again in
        // each new box. A group that comes back after a different group gets a second box.
        if (!box || box->title() != line.group) {
            box = new QGroupBox(line.group, tab);
            grid = new QGridLayout(box);
            layout->addWidget(box);
            row = 0;
        }
        grid->addWidget(new QLabel(line.line, box), row, 0);
        int column = 1;
        for (const QString &name : line.names) {
            auto *check = new QCheckBox(name, box);
            // Boxes are keyed by flag name. A name that appears on two lines keeps only the later
            // box in the map.
            m_flagBoxes.insert(name, check);
            grid->addWidget(check, row, column++);
        }
        // Labels sit in column 0 and check boxes from column 1 on. Stretching column 9 keeps the
        // boxes packed to the left.
        grid->setColumnStretch(9, 1);
        ++row;
    }
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), tab);
    auto *cancel = new QPushButton(QStringLiteral("取消"), tab);
    connect(ok, &QPushButton::clicked, this, &TF_HouTaiNew::saveLayoutFlags);
    connect(cancel, &QPushButton::clicked, this, &TF_HouTaiNew::loadLayoutFlags);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    layout->addStretch();
    return tab;
}

void TF_HouTaiNew::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The stage behind the window would hide them: the window hears the
    // notices while it is up.
    if (!m_noticeListener)
        m_noticeListener = m_dialogs.listenToNotices([this](const QString &text) { tellNotice(text); });
    // FormShow runs on the first show only, unless it was already called (as the tour does).
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TF_HouTaiNew::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding stops the notices; the next show starts hearing them again.
    stopHearingNotices();
}

void TF_HouTaiNew::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void TF_HouTaiNew::FormShow()
{
    m_shownOnce = true;
    // m_shownOnce is set first so a later showEvent skips FormShow. layoutFlagLines() entry 2
    // holds the module flags; each maps to a button, and a flag with no button is skipped. A flag
    // missing from m_flags reads false, so its button is hidden.
    m_flags = MenuFlagStore(m_context.db()).readAll(backOfficeFlagNames());
    for (const QString &flag : layoutFlagLines().at(2).names)
        if (QAbstractButton *button = m_buttons.value(buttonOfModuleFlag(flag)))
            button->setVisible(m_flags.value(flag));
    switchTo(QStringLiteral("基本设置"));
}

void TF_HouTaiNew::applyTabFlags(const QString &button)
{
    QTabWidget *page = m_pageOf.value(button);
    for (const LayoutFlagLine &line : layoutFlagLines().mid(0, 2))
        for (const QString &name : line.names)
            if (const int index = tabIndex(page, name); index >= 0)
                page->setTabVisible(index, m_flags.value(name));
}

void TF_HouTaiNew::switchTo(const QString &button)
{
    QTabWidget *page = m_pageOf.value(button);
    // An unknown button changes nothing, not even the checked button.
    if (!page)
        return;
    if (button == kOther) {
        // The password is asked on every press of "其他设置". A cancelled prompt gives no value and so
        // counts as refused.
        const std::optional<QString> typed
            = m_dialogs.textPrompt(QStringLiteral("请输入密码"), QStringLiteral("密码"), QString(), true);
        const bool allowed = typed && backOfficePasswordMatches(*m_settings, *typed);
        // A wrong entry is said; a cancelled prompt is the operator's choice.
        if (typed && !allowed)
            m_dialogs.warning(wrongPasswordText(), QStringLiteral("密码"));
        // The tab and its widget are shown or hidden together. The page itself is still shown when
        // refused, with "布局设置" hidden.
        const int index = tabIndex(page, kLayoutTab);
        page->setTabVisible(index, allowed);
        page->widget(index)->setVisible(allowed);
        if (allowed) {
            page->setCurrentIndex(index);
            loadLayoutFlags();
        }
    } else if (button == QStringLiteral("基本设置") || button == QStringLiteral("环节设置")) {
        // Flags are applied on each switch, so flags re-read by saveLayoutFlags take effect at the
        // next switchTo.
        applyTabFlags(button);
        if (button == QStringLiteral("环节设置") && m_bank)
            m_bank->reload();
        if (button == QStringLiteral("基本设置") && m_aux)
            m_aux->reload();
    } else if (button == QStringLiteral("记分系统")) {
        if (m_results)
            m_results->reload();
    }
    // A page's "取消" is its loader.
    for (int i = 0; i < page->count(); ++i)
        if (auto *settingsPage = m_settingsPages.value(page->tabText(i)))
            settingsPage->load();
    m_current = button;
    // Never null here: m_buttons and m_pageOf were filled with the same captions in one loop.
    m_buttons.value(button)->setChecked(true);
    m_pages->setCurrentWidget(page);
}

QAbstractButton *TF_HouTaiNew::button(const QString &caption) const { return m_buttons.value(caption); }

QTabWidget *TF_HouTaiNew::page(const QString &button) const { return m_pageOf.value(button); }

bool TF_HouTaiNew::tabShown(const QString &button, const QString &tab) const
{
    const QTabWidget *p = page(button);
    const int index = p ? tabIndex(p, tab) : -1;
    // False for an unknown button or caption; otherwise it reflects the setTabVisible calls.
    return index >= 0 && p->isTabVisible(index);
}

void TF_HouTaiNew::loadLayoutFlags()
{
    const MenuFlagStore store(m_context.db());
    // Each box is read from the store one flag at a time.
    for (auto it = m_flagBoxes.cbegin(); it != m_flagBoxes.cend(); ++it)
        it.value()->setChecked(store.read(it.key()));
}

void TF_HouTaiNew::saveLayoutFlags()
{
    QHash<QString, bool> flags;
    for (auto it = m_flagBoxes.cbegin(); it != m_flagBoxes.cend(); ++it)
        flags.insert(it.key(), it.value()->isChecked());
    const MenuFlagStore store(m_context.db());
    QString error;
    // On failure the warning carries the store's error and m_flags is left as it was.
    if (!store.writeAll(flags, &error)) {
        m_dialogs.warning(QStringLiteral("设置失败！%1").arg(error));
        return;
    }
    // Only the fifteen back-office flags are re-read. Tabs follow at the next switchTo, but button
    // visibility changes only at the next FormShow.
    m_flags = store.readAll(backOfficeFlagNames());
    m_dialogs.information(QStringLiteral("设置成功！"));
}

} // namespace qs
