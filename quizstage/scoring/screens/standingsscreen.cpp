#include "standingsscreen.h"

#include "core/sound.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagelabel.h"

#include <QFileInfo>
#include <QKeyEvent>

namespace qs {

StandingsScreen::StandingsScreen(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
    connect(this, &StageScreen::offStageClicked, this, &StandingsScreen::closeScreen);
    // However the screen closes (also when its caller closes it), its music ends with it.
    connect(this, &StageScreen::finished, this, &StandingsScreen::stopMusic);
}

void StandingsScreen::playMusic(const QString &file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    context().sound.PlaySound(file);
    m_music = true;
}

void StandingsScreen::stopMusic()
{
    // Only music of ours: without it the caller's sound plays on.
    if (!m_music)
        return;
    m_music = false;
    context().sound.stop();
}

void StandingsScreen::closeScreen()
{
    stopMusic();
    done(0);
}

void StandingsScreen::addClosingCorner()
{
    auto *corner = new StageLabel(stage());
    corner->setGeometry(924, 668, 100, 100);
    corner->raise();
    connect(corner, &StageLabel::clicked, this, &StandingsScreen::closeScreen);
}

bool StandingsScreen::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeScreen();
        return true;
    }
    return StageScreen::FormKeyDown(event);
}

} // namespace qs
