/*
 * Drives the question bank tab. A list of rounds sits on the left; for the selected round it shows
 * either a question table or an ItemListView, chosen by the round's category. m_round holds the
 * selected round (empty name and category -1 when there is none) and m_list the shown questions,
 * row for row with the table. The question actions read both, so selectRound or loadQuestions must
 * have run first. Each bank button first hands off to the item view when the round lists items.
 * Round edits go through RoundStore and then reload and reselect by name. The editor and the round
 * dialog run through replaceable hooks.
 */
#include "questionbankpage.h"

#include "itemlistview.h"
#include "questioneditor.h"
#include "rounddialog.h"

#include "backoffice/questionimport.h"
#include "backoffice/rounds.h"
#include "core/dialogs.h"
#include "core/settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qs {

namespace {
// ColumnCount ends the enum, so it equals the number of columns, 6, and sizes both the table and
// the per-row text array in loadQuestions.
enum Column { GroupColumn, NumberColumn, RoundColumn, TypeColumn, QuestionColumn, AnswerColumn, ColumnCount };
}

QuestionBankPage::QuestionBankPage(QSqlDatabase db, const Settings &settings, Dialogs &dialogs, SheetFiles &files,
                                   QWidget *parent)
    : QWidget(parent)
    , m_bank(db)
    , m_db(db)
    , m_settings(settings)
    , m_dialogs(dialogs)
    , m_files(files)
    , m_rounds(new QListWidget(this))
    , m_questions(new QTableWidget(0, ColumnCount, this))
    , m_items(new ItemListView(db, settings, dialogs, runEditor, this))
{
    // The default hook runs the question editor modally; tests can replace it.
    runEditor = [](TF_ST &editor) { return editor.exec() == QDialog::Accepted; };

    auto *roundsBox = new QGroupBox(QStringLiteral("比赛环节"), this);
    auto *roundsLayout = new QVBoxLayout(roundsBox);
    roundsLayout->addWidget(m_rounds);
    roundsBox->setFixedWidth(220);
    // The round dialog hook works the same way: true only when the dialog is accepted.
    runRoundDialog = [](TF_TXSZ &dialog) { return dialog.exec() == QDialog::Accepted; };
    auto *roundButtons = new QGridLayout;
    const std::pair<QString, void (QuestionBankPage::*)()> roundActions[] = {
        {QStringLiteral("添加"), &QuestionBankPage::addRound},
        {QStringLiteral("删除"), &QuestionBankPage::deleteRound},
        {QStringLiteral("修改"), &QuestionBankPage::modifyRound},
        {QStringLiteral("复位"), &QuestionBankPage::resetRounds},
    };
    int roundButton = 0;
    for (const auto &[caption, action] : roundActions) {
        auto *button = new QPushButton(caption, roundsBox);
        // Round buttons get a "round-" prefix in their object names so they stay distinct from the
        // bank buttons with the same captions, whose object names are the bare captions.
        button->setObjectName(QStringLiteral("round-") + caption);
        connect(button, &QPushButton::clicked, this, action);
        // Lays the four round buttons out two per row: indexes 0 to 3 map to cells (0,0), (0,1),
        // (1,0) and (1,1).
        roundButtons->addWidget(button, roundButton / 2, roundButton % 2);
        ++roundButton;
    }
    roundsLayout->addLayout(roundButtons);

    auto *bankBox = new QGroupBox(QStringLiteral("试题库"), this);
    auto *bankLayout = new QVBoxLayout(bankBox);
    m_questions->setHorizontalHeaderLabels({QStringLiteral("选组"), QStringLiteral("编号"), QStringLiteral("题型"),
                                            QStringLiteral("类型"), QStringLiteral("问题描述"), QStringLiteral("答案")});
    m_questions->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_questions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_questions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_questions->verticalHeader()->setVisible(false);
    m_questions->setWordWrap(false);
    m_questions->setColumnWidth(GroupColumn, 40);
    m_questions->setColumnWidth(NumberColumn, 50);
    m_questions->setColumnWidth(RoundColumn, 90);
    m_questions->setColumnWidth(TypeColumn, 70);
    m_questions->setColumnWidth(QuestionColumn, 380);
    m_questions->horizontalHeader()->setStretchLastSection(true);
    bankLayout->addWidget(m_questions);
    bankLayout->addWidget(m_items);
    // Hidden until loadQuestions finds a round whose category lists items.
    m_items->hide();

    auto *buttons = new QHBoxLayout;
    const std::pair<QString, void (QuestionBankPage::*)()> actions[] = {
        {QStringLiteral("添加"), &QuestionBankPage::addQuestion},
        {QStringLiteral("删除"), &QuestionBankPage::deleteQuestion},
        {QStringLiteral("修改"), &QuestionBankPage::modifyQuestion},
        {QStringLiteral("清空"), &QuestionBankPage::clearQuestions},
        {QStringLiteral("试题导入"), &QuestionBankPage::importQuestionsFromFile},
        {QStringLiteral("试题导出"), &QuestionBankPage::exportQuestionsToFile},
    };
    for (const auto &[caption, action] : actions) {
        auto *button = new QPushButton(caption, bankBox);
        button->setObjectName(caption);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    bankLayout->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(roundsBox);
    layout->addWidget(bankBox, 1);

    // A click selects the round by its displayed text, which selectRound looks up again in the
    // bank.
    connect(m_rounds, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { selectRound(item->text()); });
    // Double-clicking any cell edits the current row, the same as pressing the modify button.
    connect(m_questions, &QTableWidget::cellDoubleClicked, this, [this] { modifyQuestion(); });
}

void QuestionBankPage::reload()
{
    QString error;
    const QList<BankRound> rounds = m_bank.rounds(&error);
    m_rounds->clear();
    for (const BankRound &r : rounds)
        m_rounds->addItem(r.name);
    if (!error.isEmpty())
        m_dialogs.warning(error);
    // The first round is selected automatically. With no rounds, m_round is reset and
    // loadQuestions empties the table.
    if (!rounds.isEmpty()) {
        m_rounds->setCurrentRow(0);
        selectRound(rounds.first().name);
    } else {
        m_round = {QString(), -1};
        loadQuestions();
    }
}

void QuestionBankPage::selectRound(const QString &name)
{
    // An unknown name gives an empty round with category -1 rather than keeping the previous one.
    m_round = m_bank.round(name).value_or(BankRound {QString(), -1});
    loadQuestions();
}

void QuestionBankPage::loadQuestions()
{
    QString error;
    // When the round does not list questions, m_list is emptied, so the table shows no rows.
    m_list = listsQuestions() ? m_bank.questions(m_round.name, &error) : QList<QuestionRecord>();
    if (!error.isEmpty())
        m_dialogs.warning(error);
    m_questions->setRowCount(int(m_list.size()));
    for (int row = 0; row < m_list.size(); ++row) {
        const QuestionRecord &q = m_list.at(row);
        // simplified collapses runs of whitespace, newlines included, into single spaces, so each
        // question fits on one unwrapped line.
        const QString texts[ColumnCount] = {q.group, q.number, q.round, q.type, q.question.simplified(), q.answer.simplified()};
        for (int c = 0; c < ColumnCount; ++c)
            m_questions->setItem(row, c, new QTableWidgetItem(texts[c]));
    }
    // The group column is shown only for categories that have groups, and its width is reset to 40
    // when it is shown.
    const bool groups = categoryHasGroups(m_round.category);
    m_questions->setColumnHidden(GroupColumn, !groups);
    if (groups)
        m_questions->setColumnWidth(GroupColumn, 40);
    if (!m_list.isEmpty())
        m_questions->selectRow(0);

    ItemKind kind = ItemKind::Scoring;
    // itemKindOfCategory fills kind only for item categories. Otherwise the item view is loaded
    // with an empty name, and the view and the table swap visibility.
    const bool items = itemKindOfCategory(m_round.category, &kind);
    m_items->load(items ? m_round.name : QString(), kind);
    m_items->setVisible(items);
    m_questions->setVisible(!items);
}

void QuestionBankPage::setCurrentQuestion(int row) { m_questions->selectRow(row); }

void QuestionBankPage::addQuestion()
{
    if (listsItems()) {
        m_items->addItem();
        return;
    }
    if (!listsQuestions())
        return;
    TF_ST editor(m_settings, m_dialogs, this);
    // The proposed number is worked out from the questions currently listed for this round.
    editor.prepareAdd(m_round.category, QuestionBank::proposedNumber(m_list));
    if (!runEditor(editor))
        return;
    // The group check runs after the editor has closed, so an empty group discards the whole entry
    // with a warning.
    if (editor.groupShown() && editor.groupBox()->currentText().trimmed().isEmpty()) {
        m_dialogs.warning(bankmessages::kGroupEmpty);
        return;
    }
    QuestionRecord question = editor.record();
    // The round is always set to the selected round, whatever the editor holds.
    question.round = m_round.name;
    if (!m_bank.add(question))
        m_dialogs.warning(bankmessages::kPostFailed);
    // Reloads even after a failed add, so the table reflects the bank.
    loadQuestions();
}

void QuestionBankPage::modifyQuestion()
{
    if (listsItems()) {
        m_items->modifyItem();
        return;
    }
    const int row = m_questions->currentRow();
    // Guards against no selection (-1) and against a row beyond m_list.
    if (!listsQuestions() || row < 0 || row >= m_list.size())
        return;
    TF_ST editor(m_settings, m_dialogs, this);
    editor.prepareModify(m_round.category, m_list.at(row));
    if (!runEditor(editor))
        return;
    QuestionRecord question = editor.record();
    question.round = m_round.name;
    if (!m_bank.modify(question))
        m_dialogs.warning(bankmessages::kPostFailed);
    loadQuestions();
    // Reselects the edited row after the reload.
    setCurrentQuestion(row);
}

void QuestionBankPage::deleteQuestion()
{
    if (listsItems()) {
        m_items->deleteItem();
        return;
    }
    if (!listsQuestions())
        return;
    if (m_list.isEmpty()) {
        m_dialogs.information(bankmessages::kNoRecord);
        return;
    }
    // With no current row (-1), the first question is the one deleted.
    const int row = std::max(0, m_questions->currentRow());
    if (m_dialogs.question(bankmessages::kConfirmDelete, QString(), Dialogs::Buttons::OkCancel) != Dialogs::Button::Ok)
        return;
    QString error;
    if (!m_bank.remove(m_list.at(row).id, &error))
        m_dialogs.warning(error);
    loadQuestions();
}

void QuestionBankPage::clearQuestions()
{
    if (listsItems()) {
        m_items->clearItems();
        return;
    }
    if (!listsQuestions())
        return;
    // Clearing asks a Yes/No question with its own title; only Yes clears.
    if (m_dialogs.question(bankmessages::kConfirmClear, QStringLiteral("提示"), Dialogs::Buttons::YesNo) != Dialogs::Button::Yes)
        return;
    QString error;
    // clear signals failure with a negative return.
    if (m_bank.clear(m_round.name, &error) < 0)
        m_dialogs.warning(error);
    loadQuestions();
}

void QuestionBankPage::importQuestionsFromFile()
{
    const QString file = m_dialogs.openFile(QStringLiteral("试题导入"), QStringLiteral("Excel 工作簿 (*.xlsx *.xls)"));
    if (file.isEmpty())
        return;
    // Import fonts come from the settings. The table reloads after both success and failure.
    const ImportOutcome outcome = importQuestions(m_db, m_files, file, ImportFonts::fromSettings(m_settings));
    if (outcome.ok())
        m_dialogs.information(outcome.message());
    else
        m_dialogs.warning(outcome.message());
    loadQuestions();
}

void QuestionBankPage::exportQuestionsToFile()
{
    const QString file = m_dialogs.saveFile(QStringLiteral("试题导出"), QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (file.isEmpty())
        return;
    // An empty error string means the export succeeded.
    const QString error = exportQuestions(m_db, m_files, file);
    if (error.isEmpty())
        m_dialogs.information(QStringLiteral("试题已导出：%1").arg(file));
    else
        m_dialogs.warning(error);
}

void QuestionBankPage::reloadAndSelect(const QString &round)
{
    reload();
    // MatchFixedString matches the whole text without regard to case. If nothing matches, the
    // first round that reload chose stays selected.
    const QList<QListWidgetItem *> found = m_rounds->findItems(round, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        m_rounds->setCurrentItem(found.first());
        selectRound(found.first()->text());
    }
}

void QuestionBankPage::addRound()
{
    TF_TXSZ dialog(m_dialogs, this);
    if (!runRoundDialog(dialog))
        return;
    QString message, error;
    const RoundRecord record = dialog.record();
    // The store's message is preferred; the raw error is shown only when there is no message.
    if (!RoundStore(m_db).add(record, &message, &error)) {
        m_dialogs.warning(message.isEmpty() ? error : message);
        return;
    }
    // Reselects by the trimmed name.
    reloadAndSelect(record.name.trimmed());
}

void QuestionBankPage::modifyRound()
{
    const RoundStore store(m_db);
    // The lookup runs before the empty-name check; both an empty selection and an unknown round
    // give the same warning.
    const std::optional<RoundRecord> round = store.round(m_round.name);
    if (m_round.name.isEmpty() || !round) {
        m_dialogs.warning(roundmessages::kNoRecord);
        return;
    }
    TF_TXSZ dialog(m_dialogs, this);
    dialog.prepareModify(*round);
    if (!runRoundDialog(dialog))
        return;
    QString message, error;
    const RoundRecord record = dialog.record();
    // Keyed by the old name, so a renamed round updates the existing record, and the dialog's new
    // name is then reselected.
    if (!store.modify(round->name, record, &message, &error)) {
        m_dialogs.warning(message.isEmpty() ? error : message);
        return;
    }
    reloadAndSelect(record.name.trimmed());
}

void QuestionBankPage::deleteRound()
{
    const RoundStore store(m_db);
    if (m_rounds->count() == 0 || m_round.name.isEmpty()) {
        m_dialogs.warning(roundmessages::kNoRecord);
        return;
    }
    // A round that still has content cannot be deleted; nothing is asked in that case.
    if (store.contentCount(m_round.name) != 0) {
        m_dialogs.warning(roundmessages::kHasContent);
        return;
    }
    if (m_dialogs.question(roundmessages::kConfirmDelete, QString(), Dialogs::Buttons::OkCancel) != Dialogs::Button::Ok)
        return;
    QString message, error;
    if (!store.remove(m_round.name, &message, &error))
        m_dialogs.warning(message.isEmpty() ? error : message);
    // Reload selects the first remaining round.
    reload();
}

void QuestionBankPage::resetRounds()
{
    if (m_dialogs.question(roundmessages::kConfirmDelete, QString(), Dialogs::Buttons::OkCancel) != Dialogs::Button::Ok)
        return;
    QString message, error;
    if (!RoundStore(m_db).reset(&message, &error))
        m_dialogs.warning(message.isEmpty() ? error : message);
    // Tries to reselect the previous round; if it no longer exists after the reset, the first
    // round stays selected.
    reloadAndSelect(m_round.name);
}

} // namespace qs
