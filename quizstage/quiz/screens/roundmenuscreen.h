#pragma once
// TF_JSZJM, the round menu ("题目类型选择"): one button per round over the
// background, the command bar, and the score panel for points by hand.
// Choosing a round fills CurrentRound and opens the screen its category
// calls for; the menu stays underneath and is refreshed when that closes.
#include "core/ui/stagekit.h"
#include "quizscreens.h"

#include "core/ui/stagescreen.h"
#include "quiz/logic/roundmenumodel.h"

#include <QList>

namespace qs {

class HandsetScoreLink;
class RoundMenuScorePanel;

class TF_JSZJM : public StageScreen
{
    Q_OBJECT
public:
    TF_JSZJM(StageContext &context, const QuizServices &services, QWidget *parent = nullptr);
    ~TF_JSZJM() override;

    // Lays the screen out, fills the round grid and shows it modally.
    void inp();
    // The lay-out without showing (inp() runs it first).
    void prepare();

    // The round buttons (cells of the grid that show a round), in order.
    QList<PictureButton *> roundButtons() const;
    PictureButton *roundButton(const QString &caption) const;
    // The grid the buttons stand in, and the page shown (Page Up / Page
    // Down when the rounds need more than one).
    const RoundGridPlan &gridPlan() const { return m_plan; }
    int page() const { return m_page; }
    void showPage(int page);
    QString riskTitle() const { return m_riskTitle; }
    RoundMenuScorePanel *scorePanel() const { return m_panel; }
    HandsetScoreLink &link() const { return *m_link; }

    // A click on a round button.
    void chooseRound(const QString &caption);
    void runCommand(const QString &name) override;

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void buildGrid();
    void placeCommands(const QStringList &names);
    // The menu is on top again after a screen it opened closed: the score
    // panel is built anew (what the child changed shows).
    void afterChild();
    bool tableHasRows(const QString &table) const;

    QuizServices m_services;
    QString m_riskTitle;
    QList<RoundRow> m_rounds;
    QStringList m_names;
    RoundGridPlan m_plan;
    int m_page = 0;
    StageLabel *m_pageLabel = nullptr;
    QList<PictureButton *> m_cells;
    HandsetScoreLink *m_link = nullptr;
    RoundMenuScorePanel *m_panel = nullptr;
    bool m_prepared = false;
};

} // namespace qs
