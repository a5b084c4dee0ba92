#pragma once
// What the scoreboard and the ranking share: the background music played
// once on opening and stopped when the screen closes, and their ways to
// close: Esc, the invisible 100 x 100 square in the stage's bottom-right
// corner, and a click off the stage.
#include "core/ui/stagescreen.h"

namespace qs {

class StandingsScreen : public StageScreen
{
    Q_OBJECT
public:
    explicit StandingsScreen(StageContext &context, QWidget *parent = nullptr);

    // Stops the music this screen started and closes.
    void closeScreen();
    bool playsMusic() const { return m_music; }

protected:
    // Plays the stored music file once, when it exists.
    void playMusic(const QString &file);
    // The invisible square that closes the screen (above everything built so far).
    void addClosingCorner();
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void stopMusic();

    bool m_music = false;
};

} // namespace qs
