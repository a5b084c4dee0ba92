/*
 * Registers the main menu's back-office command and adds the back-office tour stops. Each stop
 * builds its own TF_HouTaiNew or TF_ST on the stage context, with a RecordingDialogs in place of
 * live prompts. It drives that screen to one page, tab or record and hands it to the presenter's
 * runWindow. Stops that need data read it through QuestionBank or RoundItemStore, and they leave
 * the screen at its default when nothing matches. Every TF_HouTaiNew stop calls FormShow before it
 * switches page, because that sets the window's shown-once mark and so keeps the later show from
 * calling FormShow again and resetting to "基本设置".
 */
#include "backofficescreens.h"

#include "auxwindowpage.h"
#include "backofficewindow.h"
#include "itemlistview.h"
#include "questionbankpage.h"
#include "questioneditor.h"
#include "resultspage.h"

#include "backoffice/backofficepassword.h"
#include "backoffice/layoutpages.h"
#include "core/dialogs.h"
#include "core/settings.h"
#include "core/ui/launcher.h"
#include "core/ui/presenter.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagetour.h"

#include <QListWidget>
#include <QTabWidget>

namespace qs {

bool registerBackOfficeScreens(ScreenLauncher &launcher)
{
    // The launch arguments are ignored. The window is a local, so it lives only for the runWindow
    // call, and it takes the context's own dialogs for its live prompts.
    return launcher.registerCommand(MenuFunction::BackOffice, [](StageContext &context, const LaunchArgs &) {
        TF_HouTaiNew window(context, context.dialogs());
        context.presenter.runWindow(window);
    });
}

void addBackOfficeTourStops(StageTour &tour)
{
    tour.add(QStringLiteral("80-backoffice-2-rounds"), [](StageContext &context) {
        // Any prompt the window raises is recorded here instead of shown.
        RecordingDialogs quiet;
        TF_HouTaiNew window(context, quiet);
        window.FormShow();
        window.switchTo(QStringLiteral("环节设置"));
        // The group round, to show its group column.
        if (QListWidget *rounds = window.questionBank()->roundList(); rounds->count() > 2) {
            rounds->setCurrentRow(2);
            window.questionBank()->selectRound(rounds->item(2)->text());
        }
        context.presenter.runWindow(window);
    });
    tour.add(QStringLiteral("80-backoffice-9-other"), [](StageContext &context) {
        // The tour answers the prompt with the contest's own password.
        RecordingDialogs answer;
        // switchTo("其他设置") asks for a password through textPrompt, and this queued answer is what
        // the prompt returns, so the check passes and "布局设置" is shown. The stop queues the stored
        // password, or kDefaultPassword when that section and key are absent.
        answer.textAnswers.push_back(
            Settings(context.folder()).load().value(kPasswordSection, kPasswordKey).value_or(kDefaultPassword));
        TF_HouTaiNew window(context, answer);
        window.FormShow();
        window.switchTo(QStringLiteral("其他设置"));
        context.presenter.runWindow(window);
    });
    // These pages need only their left button pressed. Stop names are Latin-1, and the button
    // captions are UTF-8.
    const std::pair<const char *, const char *> pages[] = {
        {"80-backoffice-3-buzz", "抢答系统"},
        {"80-backoffice-4-timing", "计时系统"},
        {"80-backoffice-8-hardware", "硬件设置"},
    };
    for (const auto &[stop, button] : pages) {
        const QString caption = QString::fromUtf8(button);
        // The caption is captured by value because the stop runs long after this loop has ended.
        tour.add(QString::fromLatin1(stop), [caption](StageContext &context) {
            RecordingDialogs quiet;
            TF_HouTaiNew window(context, quiet);
            window.FormShow();
            window.switchTo(caption);
            context.presenter.runWindow(window);
        });
    }
    // Each screen layout tab on its page.
    for (const LayoutTab &layout : layoutTabs()) {
        // layout.page names the left button whose page holds the layout tab. layout.caption is the
        // tab's caption, which is matched by text below; with no match the page stays on the tab
        // that switchTo left current.
        const QString button = layout.page;
        const QString caption = layout.caption;
        tour.add(QStringLiteral("80-layout-") + layout.id, [button, caption](StageContext &context) {
            RecordingDialogs quiet;
            TF_HouTaiNew window(context, quiet);
            window.FormShow();
            window.switchTo(button);
            QTabWidget *page = window.page(button);
            for (int i = 0; i < page->count(); ++i)
                if (page->tabText(i) == caption)
                    page->setCurrentIndex(i);
            context.presenter.runWindow(window);
        });
    }
    // These three tabs all sit on the "基本设置" page.
    const std::pair<const char *, const char *> peopleTabs[] = {
        {"80-backoffice-1-contestants", "选手设置"},
        {"80-backoffice-1-judges", "评委设置"},
        {"80-backoffice-1-audience", "观众设置"},
    };
    for (const auto &[stop, tab] : peopleTabs) {
        const QString caption = QString::fromUtf8(tab);
        tour.add(QString::fromLatin1(stop), [caption](StageContext &context) {
            RecordingDialogs quiet;
            TF_HouTaiNew window(context, quiet);
            window.FormShow();
            window.switchTo(QStringLiteral("基本设置"));
            QTabWidget *page = window.page(QStringLiteral("基本设置"));
            for (int i = 0; i < page->count(); ++i)
                if (page->tabText(i) == caption)
                    page->setCurrentIndex(i);
            context.presenter.runWindow(window);
        });
    }
    // Four stops, modes 0 to 3, each cast to ResultsMode.
    for (int mode = 0; mode < 4; ++mode) {
        tour.add(QStringLiteral("80-backoffice-5-results-%1").arg(mode), [mode](StageContext &context) {
            RecordingDialogs quiet;
            TF_HouTaiNew window(context, quiet);
            window.FormShow();
            window.switchTo(QStringLiteral("记分系统"));
            window.results()->setMode(ResultsMode(mode));
            context.presenter.runWindow(window);
        });
    }
    // There is no switchTo here: FormShow already opens "基本设置", and opening it reloads the
    // auxiliary window list.
    tour.add(QStringLiteral("80-backoffice-1-windows"), [](StageContext &context) {
        RecordingDialogs quiet;
        TF_HouTaiNew window(context, quiet);
        window.FormShow();
        QTabWidget *page = window.page(QStringLiteral("基本设置"));
        for (int i = 0; i < page->count(); ++i)
            if (page->tabText(i) == QStringLiteral("辅助窗口"))
                page->setCurrentIndex(i);
        // The first window of the menu, as a click on it shows it.
        if (QListWidget *menu = window.auxWindows()->menuList(); menu->count() > 0) {
            menu->setCurrentRow(0);
            window.auxWindows()->loadWindow(menu->item(0)->text());
        }
        context.presenter.runWindow(window);
    });
    // The first voting round's items, listed in place of the questions.
    tour.add(QStringLiteral("80-backoffice-2-items"), [](StageContext &context) {
        RecordingDialogs quiet;
        TF_HouTaiNew window(context, quiet);
        window.FormShow();
        window.switchTo(QStringLiteral("环节设置"));
        QuestionBankPage *bank = window.questionBank();
        // Only the first round of category 7, in bank order, is used. Qt::MatchFixedString
        // compares names without regard to case, and selectRound runs even when no list row
        // matched.
        for (const BankRound &round : QuestionBank(context.db()).rounds())
            if (round.category == 7) {
                const QList<QListWidgetItem *> found = bank->roundList()->findItems(round.name, Qt::MatchFixedString);
                if (!found.isEmpty())
                    bank->roundList()->setCurrentItem(found.first());
                bank->selectRound(round.name);
                break;
            }
        context.presenter.runWindow(window);
    });
    // The item panels of the editor, filled from the first item of the
    // first scoring and voting rounds.
    const std::pair<const char *, ItemKind> itemEditors[] = {
        {"81-editor-scoring-item", ItemKind::Scoring},
        {"81-editor-voting-item", ItemKind::Voting},
    };
    for (const auto &[stop, kind] : itemEditors) {
        tour.add(QString::fromLatin1(stop), [kind](StageContext &context) {
            const Settings settings(context.folder());
            RecordingDialogs quiet;
            TF_ST editor(settings, quiet);
            const RoundItemStore store(context.db(), kind);
            RoundItem item;
            item.number = item.target = QStringLiteral("1");
            for (const BankRound &round : QuestionBank(context.db()).rounds()) {
                ItemKind roundKind;
                // itemKindOfCategory returns false for categories without an item kind. The loop
                // stops at the first round of the wanted kind, whether or not that round has
                // items.
                if (itemKindOfCategory(round.category, &roundKind) && roundKind == kind) {
                    const QList<RoundItem> items = store.items(round.name);
                    if (!items.isEmpty())
                        item = items.first();
                    break;
                }
            }
            // The store's group numbers are the choices the editor's panel offers.
            editor.prepareItem(kind, item, store.groupNumbers());
            context.presenter.runWindow(editor);
        });
    }
    // The editor opens on the first question of the first round. With no rounds or no questions it
    // opens empty.
    tour.add(QStringLiteral("81-question-editor"), [](StageContext &context) {
        const Settings settings(context.folder());
        RecordingDialogs quiet;
        TF_ST editor(settings, quiet);
        QuestionBank bank(context.db());
        const QList<BankRound> rounds = bank.rounds();
        if (!rounds.isEmpty()) {
            const QList<QuestionRecord> list = bank.questions(rounds.first().name);
            if (!list.isEmpty())
                editor.prepareModify(rounds.first().category, list.first());
        }
        context.presenter.runWindow(editor);
    });
}

} // namespace qs
