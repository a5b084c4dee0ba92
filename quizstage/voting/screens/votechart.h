#pragma once
// The voting chart (Qt Charts): vertical or horizontal bars or a pie of the
// options' counts, the item's text as title, a foot, one colour or a colour
// per bar, the option axis, marks with values and/or percentages, the
// ballot log and "已投 x / N" while voting. Counts change often (a storm of
// keypads): refresh() coalesces them into one repaint per frame.
#include "voting/logic/votesettings.h"

#include "core/records.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QLabel;
class QTimer;

namespace qs {

class StageLabel;

class VoteChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    explicit VoteChart(QWidget *parent = nullptr);

    // Style: the chart settings, the marks' element ("投票数目") and the axis
    // element ("投票选项": Trans values, View percentages, DJ decimals).
    void setStyle(const VoteChartSettings &settings, const TShuXing &marks, const TShuXing &axis);
    // BuildChart: a new series for these options and counts.
    void build(const QString &title, const QString &foot, const QStringList &options, const QList<int> &counts);
    // Where the counts come from for refresh().
    void setCountSource(std::function<QList<int>()> source) { m_source = std::move(source); }
    // RecountChart, coalesced: the counts are read and the chart repainted
    // once, within a frame, however often this is called.
    void refresh();
    // The repaint now (what refresh() schedules).
    void recount();
    int repaints() const { return m_repaints; }

    void setLog(const QStringList &lines);
    // "已投 x / N"; hidden when `shown` is false.
    void setAnswered(int answered, int electorate, bool shown);

    QList<int> counts() const { return m_counts; }
    QStringList markTexts() const;
    VoteChartSettings::Kind kind() const { return m_settings.kind; }
    QString title() const;
    QChart *chart() const { return m_chart; }
    QLabel *answeredLabel() const { return m_answered; }
    QLabel *logLabel() const { return m_log; }

    // "导出结果": the chart as a bitmap; ".bmp" is added only when missing.
    static QString bitmapName(const QString &chosen);
    bool saveBitmap(const QString &file);

signals:
    // The chart's pop-up menu "导出结果" was chosen.
    void exportRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildSeries();
    void placeMarks();
    QString markText(int index) const;

    VoteChartSettings m_settings;
    TShuXing m_marksStyle;
    TShuXing m_axisStyle;
    QChartView *m_view = nullptr;
    QChart *m_chart = nullptr;
    StageLabel *m_title = nullptr; // fitted and wrapped, unlike the chart's own title
    QLabel *m_foot = nullptr;
    QLabel *m_log = nullptr;
    QLabel *m_answered = nullptr;
    QTimer *m_frame = nullptr;
    QStringList m_options;
    QList<int> m_counts;
    QList<QGraphicsSimpleTextItem *> m_marks;
    std::function<QList<int>()> m_source;
    int m_repaints = 0;
};

} // namespace qs
