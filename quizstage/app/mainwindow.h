#pragma once
// TF_Main_1: the main stage window. It shows the contest's title and the
// main menu along the bottom of the stage; a menu entry opens a function
// (CaoZuo) through the screen launcher. Closing it ends the program.
#include "core/ui/stagescreen.h"
#include "mainmenu.h"
#include "scoring/displays/scoredisplay.h"
#include "titleview.h"

#include <functional>
#include <memory>

namespace qs {

class TF_Main_1 : public StageScreen
{
    Q_OBJECT
public:
    TF_Main_1(StageContext &context, ScoreDisplaySender &scoreDisplay, QWidget *parent = nullptr);
    ~TF_Main_1() override;

    TitleView &title() { return m_title; }
    MainMenuCommands &commands() { return m_commands; }
    // The menu entries, in menu order.
    QStringList menuNames() const;

    // Builds the menu bar (SheZhiCaiDan).
    void SheZhiCaiDan();
    // A menu caption was clicked.
    void CaiDanClick(const QString &name);

    // How "退出" ends the program (tests replace it).
    std::function<void()> quitApplication;
    // "退出" and Esc: ends the program, after the operator's yes when a show
    // is under way (showUnderWay). False when he said no.
    bool quitAsked();

protected:
    void runCommand(const QString &name) override;
    void FormActivate() override;
    bool FormKeyDown(QKeyEvent *event) override;
    QList<KeyHelp> operatorKeys() const override;

private:
    void FormCreate();

    TitleView m_title;
    MainMenuCommands m_commands;
    ScoreDisplaySender &m_scoreDisplay;
    ScoreDisplayUpdate m_scoreDisplayUpdate;
};

} // namespace qs
