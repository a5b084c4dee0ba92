#pragma once
// TF_XT, the question board ("选题"): the numbers of the current round's
// questions as tiles, page by page; a pick (a tile, "进入", "机选", the
// random roll, the title) opens the question screen on top, and the board
// refreshes when it closes.
#include "core/ui/stagekit.h"
#include "quizscreens.h"

#include "core/randomroll.h"
#include "core/ui/stagescreen.h"
#include "quiz/logic/questionboard.h"

#include <QList>
#include <memory>

class QPushButton;
class QTimer;

namespace qs {

class TF_XT : public StageScreen
{
    Q_OBJECT
public:
    TF_XT(StageContext &context, const QuizServices &services, QWidget *parent = nullptr);
    ~TF_XT() override;

    // Lays the screen out, loads the list and shows it modally.
    void inp();
    // The lay-out and first page without showing (inp() runs it first).
    void prepare();

    const QuestionBoard &board() const { return *m_board; }
    PictureButton *tile(int index) const { return m_tiles.value(index); }
    int tileCount() const { return int(m_tiles.size()); }
    StageLabel *titleLabel() const { return m_title; }
    // The roll's buttons: start, the number shown (a click picks it), stop.
    QPushButton *rollStartButton() const { return m_rollStart; }
    QPushButton *rollNumberButton() const { return m_rollNumber; }
    QPushButton *rollStopButton() const { return m_rollStop; }
    RandomRoll &roll() { return m_roll; }

    // The operator's actions.
    void pickTile(int index);
    void pageDown();
    void pageUp();
    void startRoll();
    void stopRoll();
    void rollTick();
    void pickRolled();
    void titleClicked();
    void runCommand(const QString &name) override;

    // Reloads the list and shows the first page: when the board opens and
    // each time a screen it opened closes.
    void refresh();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void layoutTiles();
    void showTiles();
    void enter(bool machinePick);
    void openQuestion();
    void placeCommands(const QStringList &names);

    QuizServices m_services;
    std::unique_ptr<QuestionBoard> m_board;
    RandomRoll m_roll;
    QList<PictureButton *> m_tiles;
    StageLabel *m_title = nullptr;
    QPushButton *m_rollStart = nullptr;
    QPushButton *m_rollNumber = nullptr;
    QPushButton *m_rollStop = nullptr;
    QTimer *m_rollTimer = nullptr;
    bool m_prepared = false;
};

} // namespace qs
