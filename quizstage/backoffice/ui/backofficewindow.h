#pragma once
// TF_HouTaiNew, "后台管理系统": the window in which a contest is prepared.
// Nine buttons on the left, each showing its page control (a set of tabs);
// layout flags show or hide tabs and five of the buttons; "其他设置" asks
// for the password before it shows "布局设置".
#include <QHash>
#include <QWidget>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QStackedWidget;
class QTabWidget;

namespace qs {

class AuxWindowPage;
class ContestantScoreDisplays;
class Dialogs;
class PeoplePage;
class QuestionBankPage;
class ResultsPage;
class SettingsPageWidget;
class SheetFiles;
class Settings;
class StageContext;

class TF_HouTaiNew : public QWidget
{
    Q_OBJECT
public:
    // Messages, prompts and pickers go through `dialogs` (the data module's
    // when live; a recording one in tests and on the tour).
    TF_HouTaiNew(StageContext &context, Dialogs &dialogs, QWidget *parent = nullptr);
    ~TF_HouTaiNew() override;

    // The nine left buttons, top to bottom.
    static QStringList buttonCaptions();

    // What showing the window does: reads the fifteen back-office flags,
    // shows or hides the five flagged buttons, opens "基本设置".
    void FormShow();
    // What a left button does (for "其他设置": asks for the password).
    void switchTo(const QString &button);

    QAbstractButton *button(const QString &caption) const;
    QTabWidget *page(const QString &button) const;
    QString currentButton() const { return m_current; }
    // Whether the tab of that caption on the button's page is shown.
    bool tabShown(const QString &button, const QString &tab) const;
    QuestionBankPage *questionBank() const { return m_bank; }
    // The settings page of a tab ("抢答设置", "计时设置", "硬件设置").
    SettingsPageWidget *settingsPage(const QString &tab) const { return m_settingsPages.value(tab); }
    ResultsPage *results() const { return m_results; }
    // The people tabs ("选手设置", "评委设置", "观众设置").
    PeoplePage *people(const QString &tab) const { return m_people.value(tab); }
    QCheckBox *layoutFlag(const QString &name) const { return m_flagBoxes.value(name); }
    // The "辅助窗口" tab.
    AuxWindowPage *auxWindows() const { return m_aux; }

    // "布局设置": "确定" writes all 23 flags and re-reads the fifteen;
    // "取消" reloads the boxes.
    void saveLayoutFlags();
    void loadLayoutFlags();

    // The notices told (Dialogs::notify) while the window is up, on a line
    // under its buttons.
    QStringList notices() const { return m_told; }
    QLabel *noticeLine() const { return m_notice; }

signals:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildLayoutFlagsTab();
    void applyTabFlags(const QString &button);
    void tellNotice(const QString &text);
    void stopHearingNotices();

    StageContext &m_context;
    Dialogs &m_dialogs;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<SheetFiles> m_files;
    // The contestant page's score displays (none without handset links).
    std::unique_ptr<ContestantScoreDisplays> m_scoreDisplays;
    QStackedWidget *m_pages;
    QHash<QString, QAbstractButton *> m_buttons;
    QHash<QString, QTabWidget *> m_pageOf;
    QHash<QString, QCheckBox *> m_flagBoxes;
    QHash<QString, bool> m_flags; // the fifteen, from show until close
    QuestionBankPage *m_bank = nullptr;
    ResultsPage *m_results = nullptr;
    AuxWindowPage *m_aux = nullptr;
    QHash<QString, SettingsPageWidget *> m_settingsPages;
    QHash<QString, PeoplePage *> m_people;
    QString m_current;
    bool m_shownOnce = false;
    QLabel *m_notice = nullptr;
    QStringList m_told;
    int m_noticeListener = 0;
};

} // namespace qs
