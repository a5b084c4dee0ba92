#pragma once
// TF_FXT, the risk questions ("风险题"): one band per risk round, its name
// on a caption panel and its unasked question numbers as tiles. A pick
// plays that question with its own round's points, time and ratio; the
// bands are built anew each time the screen is on top again. After a
// question from here closed, U puts the last picked question back.
#include "core/ui/stagekit.h"
#include "quizscreens.h"

#include "core/ui/stagescreen.h"
#include "quiz/logic/riskbands.h"

#include <QList>
#include <optional>

namespace qs {

class StagePanel;

class TF_FXT : public StageScreen
{
    Q_OBJECT
public:
    TF_FXT(StageContext &context, const QuizServices &services, QWidget *parent = nullptr);
    ~TF_FXT() override;

    // Builds the screen and shows it modally.
    void inp();
    // Title, command bar and bands from the database and the settings (each
    // activation).
    void rebuild();

    const QList<RiskBand> &bands() const { return m_bands; }
    const RiskLayout &layout() const { return m_layout; }
    int bandCount() const { return int(m_bandPanels.size()); }
    StagePanel *bandPanel(int band) const { return m_bandPanels.value(band); }
    PictureButton *bandCaption(int band) const { return m_captions.value(band); }
    // Tile `index` of band `band` (hidden when its question was asked or
    // there is none).
    PictureButton *tile(int band, int index) const;
    StageLabel *titleLabel() const { return m_title; }
    // The transparent corner area that closes the screen.
    StageLabel *cornerArea() const { return m_corner; }

    // A click on a tile.
    void pickTile(int band, int index);
    // U: asks whether the last question picked here goes back to its band,
    // and puts it back on yes. False when there is none to put back.
    bool putBackLastPick();
    void runCommand(const QString &name) override;

protected:
    void FormActivate() override;
    bool FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBands(const SectionReader &s);

    struct Pick
    {
        QString round;
        int number = 0;
    };

    QuizServices m_services;
    RiskLayout m_layout;
    QList<RiskBand> m_bands;
    QWidget *m_layer = nullptr; // the bands, their captions and tiles
    StageLabel *m_title = nullptr;
    StageLabel *m_corner = nullptr;
    QList<StagePanel *> m_bandPanels;
    QList<PictureButton *> m_captions;
    QList<QList<PictureButton *>> m_tiles;
    std::optional<Pick> m_lastPick;
};

} // namespace qs
