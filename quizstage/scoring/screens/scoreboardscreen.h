#pragma once
// TF_studentRow ("记分"): every group's number, name and total as cards, a
// page at a time.
#include "scoring/standings.h"
#include "standingsscreen.h"

#include <QList>
#include <array>

namespace qs {

class PictureButton;

class ScoreboardScreen : public StandingsScreen
{
    Q_OBJECT
public:
    explicit ScoreboardScreen(StageContext &context, QWidget *parent = nullptr);

    int inp();
    void build();
    void pageDown();
    void pageUp();
    // The group numbers of the visible cards, in card order.
    QStringList shownNumbers() const;
    QStringList shownScores() const;
    // A click on a group number: re-reads its total.
    void refreshGroup(int groupNo);

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void showPage();
    QString scoreText(double total) const;

    QList<StandingGroup> m_groups;
    StandingPager m_pager {0, 1};
    QString m_scoreFormat = QStringLiteral("0.00");
    QList<std::array<PictureButton *, 3>> m_cards;
};

} // namespace qs
