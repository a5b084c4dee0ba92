#pragma once
// The round menu's score panel (RzPanel1): points added or deducted by hand
// for one group or all groups, and the scores sent to ("同步分") or read
// from ("读取分") the contestants' handsets. Shown after "记分" opened the
// handset link, hidden by any other command. The view only: what each
// action does is RoundMenuScoreDesk's.
#include "core/records.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qs {

class HandsetScoreLink;
class RoundMenuScoreDesk;
class ScoreBook;
class StageContext;
class StageLabel;

class RoundMenuScorePanel : public QFrame
{
    Q_OBJECT
public:
    RoundMenuScorePanel(StageContext &context, HandsetScoreLink &link, QWidget *stage);
    ~RoundMenuScorePanel() override;

    // Fills the round selector (FormShow).
    void fillRounds();
    // Lays the panel out from the layout store and builds the group buttons
    // anew (FormActivate).
    void rebuild();

    // The operator's actions.
    void selectGroup(int index);
    void roundChanged();
    void addPoints();    // "加分"
    void deductPoints(); // "减分"
    void syncScores();   // "同步分"
    void readScores();   // "读取分"
    // Takes back the latest change after the operator confirms (Ctrl+Z on
    // the round menu while the panel shows).
    void undoLast();
    RoundMenuScoreDesk &desk() const { return *m_desk; }

    QLabel *groupLabel() const { return m_groupNo; }
    QLabel *scoreLabel() const { return m_score; }
    QComboBox *roundBox() const { return m_round; }
    QLineEdit *pointsEdit() const { return m_points; }
    QComboBox *groupBox() const { return m_group; }
    QLabel *lamp() const { return m_lamp; }
    StageLabel *addCaption() const { return m_add; }
    StageLabel *deductCaption() const { return m_deduct; }
    QList<StageLabel *> groupButtons() const;
    static QString allGroups() { return QStringLiteral("全选"); }

signals:
    // "返回" of the panel.
    void closeRequested();

protected:
    // The panel is a stage board (cream with a gold rule), not a flat box.
    void paintEvent(QPaintEvent *event) override;

private:
    // The group chosen in the group box; nullopt for "全选".
    std::optional<int> chosenGroup() const;
    void changePoints(bool subtract);
    void showTotal(int group, const QString &total);
    void setBusy(bool busy);
    void showLamp(bool red);
    StageLabel *caption(const QString &text, const QRect &geometry);

    StageContext &m_context;
    HandsetScoreLink &m_link;
    std::unique_ptr<ScoreBook> m_book;
    RoundMenuScoreDesk *m_desk = nullptr;
    QLabel *m_groupNo = nullptr;
    QLabel *m_score = nullptr;
    QComboBox *m_round = nullptr;
    QLineEdit *m_points = nullptr;
    QComboBox *m_group = nullptr;
    StageLabel *m_add = nullptr;
    StageLabel *m_deduct = nullptr;
    StageLabel *m_back = nullptr;
    StageLabel *m_sync = nullptr;
    StageLabel *m_read = nullptr;
    QLabel *m_lamp = nullptr;
    QList<QWidget *> m_cells;
    QList<StageLabel *> m_cellCaptions;
    int m_groupColor = 0;
    QColor m_textColor;
    TShuXing m_panelStyle;
};

} // namespace qs
