#pragma once
// TF_XSCQ ("选手抽签"): the contestants' order drawn on stage. Enter starts
// the draw (the table reshuffles on every display frame) and stops it; the
// order shown when it stops is the result, stored at once.
#include "core/ui/stagescreen.h"
#include "shows/logic/draw.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <array>
#include <optional>

class QTimer;

namespace qs {

class StageLabel;
class StagePanel;

class TF_XSCQ : public StageScreen
{
    Q_OBJECT
public:
    static QString promptText() { return QStringLiteral("按ENTER键开始选手抽签"); }
    static QString section() { return QStringLiteral("CSZB_XSCQ"); }

    // Without a shuffler the draw is seeded by the system.
    explicit TF_XSCQ(StageContext &context, std::optional<DrawShuffler> shuffler = std::nullopt, QWidget *parent = nullptr);

    int inp();
    void prepare();

    // Enter: starts or stops the draw.
    void toggle();
    // One frame of the draw.
    void tick();

    const DrawSession &session() const { return *m_session; }
    bool promptShown() const;
    bool isTicking() const;
    // The table as shown: the heading and one row per position.
    QList<QStringList> shownRows() const;

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void showOrder();
    // The order shown, into the contest (linshi).
    void storeShownOrder();

    std::optional<DrawShuffler> m_shuffler;
    std::optional<DrawSession> m_session;
    QTimer *m_timer = nullptr;
    int m_drawWrites = 0;
    StageLabel *m_prompt = nullptr;
    StagePanel *m_frame = nullptr;
    QList<std::array<StageLabel *, 2>> m_rows; // row 0 the heading
    QColor m_textColor;
    QHash<QString, QFont> m_nameFonts;
};

} // namespace qs
