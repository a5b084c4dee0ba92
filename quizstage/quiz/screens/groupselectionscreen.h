#pragma once
// TF_TXZ, the group selection of rounds in question groups (categories 2
// and 4): one tile per question group over the background; a pick opens the
// board on that group's questions (category 2) or its first question
// (category 4), and the tiles refill when that closes.
#include "core/ui/stagekit.h"
#include "quizscreens.h"

#include "core/ui/stagescreen.h"
#include "quiz/logic/groupselection.h"

#include <QList>
#include <memory>

namespace qs {

class TF_TXZ : public StageScreen
{
    Q_OBJECT
public:
    TF_TXZ(StageContext &context, const QuizServices &services, QWidget *parent = nullptr);
    ~TF_TXZ() override;

    // Lays the screen out, fills the tiles and shows it modally.
    void inp();
    // The lay-out and first filling without showing (inp() runs it first).
    void prepare();
    // Reads the round's groups into the tiles again (each activation).
    void refresh();

    const GroupSelection &selection() const { return *m_selection; }
    PictureButton *tile(int index) const { return m_tiles.value(index); }
    int tileCount() const { return int(m_tiles.size()); }
    StageLabel *titleLabel() const { return m_title; }

    // A click on a tile.
    void ShowMYZ(int index);
    void runCommand(const QString &name) override;

protected:
    void FormActivate() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void layoutTiles();
    void showTiles();

    QuizServices m_services;
    std::unique_ptr<GroupSelection> m_selection;
    QList<PictureButton *> m_tiles;
    StageLabel *m_title = nullptr;
    bool m_prepared = false;
};

} // namespace qs
