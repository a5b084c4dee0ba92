#pragma once
// The "环节设置" tab: the round list ("比赛环节") and the selected round's
// question list ("试题库") with "添加", "删除", "修改", "清空", "试题导入"
// and "试题导出". Rounds of the scoring and voting categories list their
// items in its place, and the same buttons act on them; a presentation
// round's buttons do nothing.
#include "backoffice/questionbank.h"
#include "backoffice/rounditems.h"

#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class QListWidget;
class QPushButton;
class QTableWidget;

namespace qs {

class Dialogs;
class ItemListView;
class SheetFiles;
class Settings;
class TF_ST;
class TF_TXSZ;

class QuestionBankPage : public QWidget
{
    Q_OBJECT
public:
    QuestionBankPage(QSqlDatabase db, const Settings &settings, Dialogs &dialogs, SheetFiles &files, QWidget *parent = nullptr);

    // Shows the editor modally; true when it was closed with "确定". Tests
    // replace it to fill the editor instead of blocking.
    std::function<bool(TF_ST &)> runEditor;
    // Shows the round dialog modally; true on "确定". Tests fill it instead.
    std::function<bool(TF_TXSZ &)> runRoundDialog;

    // Reloads the round list and selects the first round.
    void reload();
    // A round click: remembers the round and loads its questions.
    void selectRound(const QString &name);
    QString selectedRound() const { return m_round.name; }

    // The round list's "添加", "修改", "删除" and "复位".
    void addRound();
    void modifyRound();
    void deleteRound();
    void resetRounds();

    void addQuestion();
    void modifyQuestion();
    void deleteQuestion();
    void clearQuestions();
    void importQuestionsFromFile();
    void exportQuestionsToFile();

    QListWidget *roundList() const { return m_rounds; }
    QTableWidget *questionList() const { return m_questions; }
    // The item list shown in place of the questions for scoring and voting
    // rounds.
    ItemListView *itemList() const { return m_items; }
    const QList<QuestionRecord> &questions() const { return m_list; }
    // Makes a listed question current (modify and delete act on it).
    void setCurrentQuestion(int row);

private:
    void loadQuestions();
    void reloadAndSelect(const QString &round);
    bool listsQuestions() const { return categoryListsQuestions(m_round.category); }
    bool listsItems() const { return itemKindOfCategory(m_round.category, nullptr); }

    QuestionBank m_bank;
    QSqlDatabase m_db;
    const Settings &m_settings;
    Dialogs &m_dialogs;
    SheetFiles &m_files;
    QListWidget *m_rounds;
    QTableWidget *m_questions;
    ItemListView *m_items;
    BankRound m_round {QString(), -1};
    QList<QuestionRecord> m_list;
};

} // namespace qs
