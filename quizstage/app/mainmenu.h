#pragma once
// The functions of the main stage window's menu (CaoZuo): each entry name
// runs a built-in function, a function module or an auxiliary page, with
// the checks the show needs before a screen opens.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace qs {

class StageContext;

// The main menu: the in-use JMGL entries of kind "菜单" in menu order, then
// "后台" and "退出".
QStringList mainMenuNames(QSqlDatabase db);
// The in-use auxiliary pages (JMGL rows of FZ_CD "辅助菜单").
QStringList auxiliaryPageNames(QSqlDatabase db);
// A show is under way once a contestant's total differs from its base score
// or a question has been asked; a reset of scores and questions ends it.
// Leaving the program then needs the operator's yes.
bool showUnderWay(QSqlDatabase db);
// The question asked before leaving a show under way.
inline QString quitQuestionText() { return QStringLiteral("比赛正在进行，确定要退出吗？"); }

class MainMenuCommands
{
public:
    explicit MainMenuCommands(StageContext &context);

    // Runs before and after any screen opens from the menu (the title movie
    // pauses while another screen covers it).
    std::function<void()> beforeScreen;
    std::function<void()> afterScreen;

    // Performs the function named by a menu caption.
    void CaoZuo(const QString &name);

private:
    bool openCommand(const QString &name);
    void openFunction(const QString &data, const QString &mode, const QString &key);
    bool tableHasRows(const QString &sql, const QVariantList &values = {}) const;
    void openAuxiliaryPage(const QString &name);

    StageContext &m_context;
};

} // namespace qs
