#pragma once
// The vote result screen TF_TPJG (code 25) and the vote detail screen
// TF_TPMX (code 26), opened with an item number and a module name. Both
// close on a double click on the background, a click on the invisible
// 100 x 100 square near the bottom-right corner, or Esc.
#include "core/records.h"
#include "core/ui/stagescreen.h"

namespace qs {

class StageLabel;
class StagePanel;

// What the two screens share: the module's background, the "选手简介" grid
// and the ways to close.
class VoteResultBase : public StageScreen
{
    Q_OBJECT
public:
    explicit VoteResultBase(StageContext &context, QWidget *parent = nullptr);

    static QRect closeSquare() { return QRect(1024 - 120, 768 - 120, 100, 100); }
    QList<StageLabel *> introLabels() const { return m_intro; }
    QString scoreFormat() const { return m_scoreFormat; }
    QString judgeScoreFormat() const { return m_judgeFormat; }

protected:
    // Background and the "选手简介" grid of the module's screen code.
    void openModule(const QString &module, int fallbackCode);
    bool FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString m_key;
    QList<StageLabel *> m_intro;
    TShuXing m_introStyle;

private:
    QString m_scoreFormat;
    QString m_judgeFormat;
};

class TF_TPJG : public VoteResultBase
{
    Q_OBJECT
public:
    explicit TF_TPJG(StageContext &context, QWidget *parent = nullptr);
    void prepare(const QString &item, const QString &module);
    int inp(const QString &item, const QString &module);

    // The result panel's captions "A" … "F", "未答", "缺席" and their counts.
    static QStringList resultCaptions();
    QList<StageLabel *> resultCounts() const { return m_counts; }

private:
    StagePanel *m_results = nullptr;
    QList<StageLabel *> m_counts;
};

class TF_TPMX : public VoteResultBase
{
    Q_OBJECT
public:
    explicit TF_TPMX(StageContext &context, QWidget *parent = nullptr);
    void prepare(const QString &item, const QString &module);
    int inp(const QString &item, const QString &module);

    static constexpr int kRows = 10;
    static constexpr int kCols = 5;
    QList<StageLabel *> cells() const { return m_cells; }

private:
    QList<StageLabel *> m_cells;
};

} // namespace qs
