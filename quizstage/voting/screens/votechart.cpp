/*
 * Draws vote counts for a list of options as vertical bars, horizontal bars or a pie, with a
 * fitted title above, a foot line and an answered count below, and a strip on the right for the
 * ballot log. setStyle stores the chart settings and the mark and axis text styles that
 * rebuildSeries later reads, so it has to come before build. build pads the counts and calls
 * rebuildSeries, which recreates the series, axes and one mark per option and then calls recount.
 * refresh collapses bursts of updates into one recount through a single-shot frame timer. recount
 * pulls fresh counts from m_source when one is set, updates the values in place, rescales the
 * value axis and repositions the marks.
 */
#include "votechart.h"

#include "core/numbers.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stageframes.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagetext.h"
#include "core/wholefile.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QTimer>
#include <QValueAxis>

namespace qs {

namespace {

// Colours of the bars when each bar has its own.
const QColor kPalette[] = {{200, 40, 50},  {30, 110, 190}, {40, 150, 70}, {235, 150, 20},
                           {130, 60, 160}, {20, 150, 160}, {190, 90, 40}, {100, 110, 130}};

// Wraps around the eight palette entries, so option 8 gets the same colour as option 0.
QColor autoColour(int i) { return kPalette[i % int(std::size(kPalette))]; }

} // namespace

VoteChart::VoteChart(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // No animation, so a recount shows its new values at once instead of easing toward them.
    m_chart = new QChart;
    m_chart->setBackgroundVisible(false);
    m_chart->setPlotAreaBackgroundVisible(false);
    m_chart->legend()->hide();
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_view->setAttribute(Qt::WA_TranslucentBackground);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu lives on the stack and exec blocks until it closes; its one action only emits
    // exportRequested, so the owner decides where the export goes.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("导出结果"), this, &VoteChart::exportRequested);
        menu.exec(m_view->mapToGlobal(at));
    });

    m_title = new StageLabel(this);
    m_title->setAutoSize(false);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    m_foot = new QLabel(this);
    m_foot->setAlignment(Qt::AlignCenter);
    m_log = new QLabel(this);
    m_log->setAlignment(Qt::AlignTop | Qt::AlignRight);
    m_log->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_answered = new QLabel(this);
    m_answered->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_answered->hide();

    // Single-shot at kFrameMs: refresh starts it once, and every refresh until it fires is
    // absorbed into one recount.
    m_frame = new QTimer(this);
    m_frame->setSingleShot(true);
    m_frame->setInterval(kFrameMs);
    connect(m_frame, &QTimer::timeout, this, &VoteChart::recount);
    // Moving or resizing the plot moves the bars, so the marks are placed again to stay above or
    // beside them.
    connect(m_chart, &QChart::plotAreaChanged, this, &VoteChart::placeMarks);
}

void VoteChart::setStyle(const VoteChartSettings &settings, const TShuXing &marks, const TShuXing &axis)
{
    m_settings = settings;
    m_marksStyle = marks;
    m_axisStyle = axis;
    QPalette tp = m_title->palette();
    tp.setColor(QPalette::WindowText, settings.titleColour);
    m_title->setPalette(tp);
    // The title font is fitted rather than fixed, so long item titles shrink to fit its frame.
    m_title->setFittedFont(stageFont(settings.titleFont, settings.titleSize, true));
    m_foot->setFont(stageFont(settings.footFont, settings.footSize, false));
    QPalette p = m_foot->palette();
    p.setColor(QPalette::WindowText, settings.footColour);
    m_foot->setPalette(p);
    m_log->setFont(stageFont(QString(), 10, false));
    m_log->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);")
                             .arg(stagecolor::ink.red())
                             .arg(stagecolor::ink.green())
                             .arg(stagecolor::ink.blue()));
    m_answered->setFont(stageFont(QString(), 16, true));
    // The answered count reuses the log's ink-coloured stylesheet, so both labels keep the same
    // text colour.
    m_answered->setStyleSheet(m_log->styleSheet());
}

// A hidden title reads as empty, even though its label still holds the last text.
QString VoteChart::title() const { return m_title->isHidden() ? QString() : m_title->text(); }

void VoteChart::build(const QString &title, const QString &foot, const QStringList &options, const QList<int> &counts)
{
    m_options = options;
    m_counts = counts;
    // Missing counts become zeros so every option gets a bar or slice; counts beyond the options
    // are kept but never drawn.
    while (m_counts.size() < m_options.size())
        m_counts << 0;
    // The title is fitted into its frame, on up to two lines.
    m_title->setText(title);
    m_title->setVisible(m_settings.itemTitle && !title.isEmpty());
    // Called directly because the title's visibility may have changed, and its height decides
    // where the plot sits; resizeEvent ignores its argument.
    resizeEvent(nullptr);
    m_foot->setText(foot);
    rebuildSeries();
    // recount inside rebuildSeries has already added one, so a build counts two repaints.
    ++m_repaints;
}

void VoteChart::rebuildSeries()
{
    // The marks are children of the chart item and would otherwise pile up with each rebuild.
    for (QGraphicsSimpleTextItem *m : m_marks)
        delete m;
    m_marks.clear();
    m_chart->removeAllSeries();
    for (QAbstractAxis *a : m_chart->axes())
        m_chart->removeAxis(a), delete a;

    const QFont marksFont = stageFont(m_marksStyle.FontName, m_marksStyle.FontSize, m_marksStyle.Bold);
    const QColor marksColour = colorFromStored(m_marksStyle.FontColor);
    const QFont axisFont = stageFont(m_axisStyle.FontName, m_axisStyle.FontSize, m_axisStyle.Bold);
    const QColor axisColour = colorFromStored(m_axisStyle.FontColor);

    if (m_settings.kind == VoteChartSettings::Kind::Pie) {
        auto *pie = new QPieSeries;
        pie->setPieSize(0.62);
        for (int i = 0; i < m_options.size(); ++i) {
            // Negative counts are clamped to zero, since a slice cannot have negative size.
            QPieSlice *s = pie->append(m_options.at(i), qMax(0, m_counts.value(i)));
            s->setColor(m_settings.oneColour ? m_settings.colour : autoColour(i));
            s->setBorderColor(stagecolor::paper);
            s->setLabelFont(marksFont);
            s->setLabelBrush(marksColour);
            s->setLabelVisible(true);
        }
        m_chart->addSeries(pie);
        recount();
        // A pie gets no axes and no separate marks; recount writes each mark into its slice label
        // instead.
        return;
    }

    const bool horizontal = m_settings.kind == VoteChartSettings::Kind::HorizontalBars;
    QAbstractBarSeries *series = nullptr;
    if (m_settings.oneColour) {
        series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries) : new QBarSeries;
        // One unnamed set holds a value for each option, so every bar takes the single configured
        // colour.
        auto *set = new QBarSet(QString());
        set->setColor(m_settings.colour);
        set->setBorderColor(m_settings.colour.darker(130));
        for (int i = 0; i < m_options.size(); ++i)
            set->append(m_counts.value(i));
        series->append(set);
    } else {
        // A set per option, stacked: each bar its own colour, in its place.
        series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalStackedBarSeries) : new QStackedBarSeries;
        for (int i = 0; i < m_options.size(); ++i) {
            auto *set = new QBarSet(m_options.at(i));
            set->setColor(autoColour(i));
            set->setBorderColor(autoColour(i).darker(130));
            for (int j = 0; j < m_options.size(); ++j)
                set->append(j == i ? m_counts.value(i) : 0);
            series->append(set);
        }
    }
    series->setBarWidth(0.6);
    m_chart->addSeries(series);

    auto *options = new QBarCategoryAxis;
    options->append(m_options);
    // Each option's label fits its bar's share of the axis.
    QString longest;
    for (const QString &o : m_options)
        if (o.size() > longest.size())
            longest = o;
    // Horizontal charts give labels a fixed 150 pixels. Vertical ones split the width minus 200
    // among the options, for example (800 − 200) / 3 = 200, and the longest label is fitted into
    // 190 pixels by two lines of the axis size.
    const int share = horizontal ? 150 : (width() - 200) / int(qMax<qsizetype>(1, m_options.size()));
    options->setLabelsFont(fitFont(axisFont, longest, QSize(qMax(40, share - 10), stagePixelSize(m_axisStyle.FontSize) * 2)));
    options->setLabelsBrush(axisColour);
    options->setGridLineVisible(false);
    options->setVisible(m_settings.optionAxis);
    auto *values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%d"));
    values->setLabelsFont(stageFont(QString(), 11, false));
    values->setLabelsBrush(stagecolor::ink);
    values->setGridLineColor(QColor(stagecolor::goldDeep.red(), stagecolor::goldDeep.green(), stagecolor::goldDeep.blue(), 70));
    m_chart->addAxis(options, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    m_chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(options);
    series->attachAxis(values);

    // One mark per option, parented to the chart so they are drawn in its scene; placeMarks
    // positions them.
    for (int i = 0; i < m_options.size(); ++i) {
        auto *mark = new QGraphicsSimpleTextItem(m_chart);
        mark->setFont(marksFont);
        mark->setBrush(marksColour);
        m_marks << mark;
    }
    recount();
}

void VoteChart::refresh()
{
    // A running timer is left alone, so it is not pushed back and a steady stream of ballots still
    // repaints once per frame.
    if (!m_frame->isActive())
        m_frame->start();
}

void VoteChart::recount()
{
    // Stopping here means a direct call cancels any pending frame, so the same recount does not
    // run twice.
    m_frame->stop();
    if (m_source)
        m_counts = m_source();
    while (m_counts.size() < m_options.size())
        m_counts << 0;
    // Counted before the empty-series check, so a recount with nothing drawn still registers.
    ++m_repaints;
    const QList<QAbstractSeries *> all = m_chart->series();
    if (all.isEmpty())
        return;
    if (auto *pie = qobject_cast<QPieSeries *>(all.first())) {
        const QList<QPieSlice *> slices = pie->slices();
        for (int i = 0; i < slices.size(); ++i) {
            slices[i]->setValue(qMax(0, m_counts.value(i)));
            const QString mark = markText(i);
            // Slices carry their mark after the option name, or just the name when the mark text
            // is empty.
            slices[i]->setLabel(mark.isEmpty() ? m_options.value(i) : m_options.value(i) + QLatin1Char(' ') + mark);
        }
        return;
    }
    auto *bars = qobject_cast<QAbstractBarSeries *>(all.first());
    const QList<QBarSet *> sets = bars->barSets();
    // Starting at 1 keeps the value axis from collapsing to a zero range when all counts are zero.
    int top = 1;
    for (int i = 0; i < m_options.size(); ++i) {
        top = qMax(top, m_counts.value(i));
        // With one colour, the single set holds every option. When stacked, only set i's own
        // category is updated, and its zeros elsewhere stay.
        if (sets.size() == 1)
            sets.first()->replace(i, m_counts.value(i));
        else if (i < sets.size())
            sets[i]->replace(i, m_counts.value(i));
    }
    for (QAbstractAxis *a : m_chart->axes())
        if (auto *v = qobject_cast<QValueAxis *>(a)) {
            // Room above the tallest bar for its mark; whole numbers.
            const int max = top + qMax(1, top / 5);
            v->setRange(0, max);
            v->setTickCount(qMin(max, 10) + 1);
        }
    placeMarks();
}

QString VoteChart::markText(int index) const
{
    int total = 0;
    for (int c : m_counts)
        total += c;
    // A zero total gives 0 percent instead of a division by zero; counts {2, 1, 0} give index 0
    // about 66.7 percent.
    const double percent = total > 0 ? 100.0 * m_counts.value(index) / total : 0;
    // The axis style's flags are passed on to voteMarkText, which decides what the mark text
    // shows.
    return voteMarkText(m_counts.value(index), percent, m_axisStyle.Transparent, m_axisStyle.Visible, m_axisStyle.DJ);
}

QStringList VoteChart::markTexts() const
{
    QStringList out;
    for (int i = 0; i < m_options.size(); ++i)
        out << markText(i);
    return out;
}

void VoteChart::placeMarks()
{
    const QList<QAbstractSeries *> all = m_chart->series();
    // Pies and charts that have not been built yet have no marks, so there is nothing to place.
    if (all.isEmpty() || m_marks.isEmpty())
        return;
    const bool horizontal = m_settings.kind == VoteChartSettings::Kind::HorizontalBars;
    for (int i = 0; i < m_marks.size(); ++i) {
        QGraphicsSimpleTextItem *mark = m_marks[i];
        mark->setText(markText(i));
        const QRectF box = mark->boundingRect();
        const double v = m_counts.value(i);
        // Maps the bar's end (count, category) or (category, count) through the series into chart
        // coordinates.
        const QPointF at = m_chart->mapToPosition(horizontal ? QPointF(v, i) : QPointF(i, v), all.first());
        // Horizontal marks sit 6 pixels past the bar's end, centred on it; vertical marks sit
        // centred 4 pixels above the bar's top.
        mark->setPos(horizontal ? QPointF(at.x() + 6, at.y() - box.height() / 2)
                                : QPointF(at.x() - box.width() / 2, at.y() - box.height() - 4));
    }
}

void VoteChart::setLog(const QStringList &lines)
{
    // The newest lines that fit; the log keeps them all.
    constexpr int kShown = 14;
    m_log->setText(lines.mid(qMax(0, int(lines.size()) - kShown)).join(QLatin1Char('\n')));
}

void VoteChart::setAnswered(int answered, int electorate, bool shown)
{
    m_answered->setText(QStringLiteral("已投 %1 / %2").arg(answered).arg(electorate));
    // Visibility comes from the caller alone, so the text is updated even while the label stays
    // hidden.
    m_answered->setVisible(shown);
}

QString VoteChart::bitmapName(const QString &chosen)
{
    // The check ignores case, so "chart.BMP" is kept as it is rather than becoming
    // "chart.BMP.bmp".
    return chosen.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".bmp");
}

// Only the chart view is grabbed; the title, log strip and foot are not in the bitmap.
bool VoteChart::saveBitmap(const QString &file) { return writeImageFile(bitmapName(file), m_view->grab().toImage(), "BMP"); }

void VoteChart::resizeEvent(QResizeEvent *)
{
    // The plot, a strip on the right for the ballot log, the foot below
    // with "已投 x / N" at its left.
    constexpr int kFoot = 36;
    constexpr int kLog = 96;
    // Room for two lines of the title size plus 16 pixels of padding, or none when the title is
    // hidden, so the plot then starts at the top.
    const int titleHeight = m_title->isHidden() ? 0 : stagePixelSize(m_settings.titleSize) * 2 + 16;
    m_title->setGeometry(16, 6, width() - 32, titleHeight);
    m_view->setGeometry(0, titleHeight, width() - kLog, height() - kFoot - titleHeight);
    m_log->setGeometry(width() - kLog, titleHeight + 10, kLog - 6, height() - kFoot - titleHeight - 20);

    m_foot->setGeometry(0, height() - kFoot, width(), kFoot);
    // Drawn over the left 200 pixels of the foot, which keeps its own full-width centred text.
    m_answered->setGeometry(16, height() - kFoot, 200, kFoot);
    // The plot's size has changed, so the marks must follow the bars' new positions.
    placeMarks();
}

} // namespace qs
