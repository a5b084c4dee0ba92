#pragma once
// The award ceremony: TF_BJ ("颁奖") lists the prizes and gives each
// contestant an award level from the ranking once as it opens; its menu
// (one entry per prize, then "返回", or the keys A..L) opens TF_FJ ("发奖")
// with the winners of that level.
#include "core/ui/stagescreen.h"
#include "shows/logic/awards.h"

#include <QList>
#include <array>

namespace qs {

class StageLabel;

class TF_BJ : public StageScreen
{
    Q_OBJECT
public:
    explicit TF_BJ(StageContext &context, QWidget *parent = nullptr);

    int inp();
    void prepare();
    // Opens the winners of prize row `level` (from 1); false when there is
    // no such row.
    bool chooseAward(int level);

    const QList<Prize> &prizes() const { return m_prizes; }
    const QList<AwardLine> &levels() const { return m_levels; }
    QList<QStringList> shownTable() const;
    bool titleShown() const;

protected:
    void runCommand(const QString &name) override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    AwardSettings m_settings;
    QList<Prize> m_prizes;
    QList<AwardLine> m_levels;
    StageLabel *m_title = nullptr;
    QList<std::array<StageLabel *, 3>> m_table;
};

class TF_FJ : public StageScreen
{
    Q_OBJECT
public:
    explicit TF_FJ(StageContext &context, QWidget *parent = nullptr);

    int INP(const QString &award, int level);
    void prepare(const QString &award, int level);
    // Step by step: shows the next winner; false when all are shown.
    bool revealNext();

    QString titleText() const;
    // The visible winner lines: "N号台" and the name.
    QList<QStringList> shownWinners() const;

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    StageLabel *m_title = nullptr;
    QList<std::array<QWidget *, 3>> m_lines; // frame, number, name
    int m_revealed = 0;
};

} // namespace qs
