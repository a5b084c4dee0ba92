/*
 * Runs the audience vote screen. prepare must run before it is shown. It builds the background and
 * layout cells from the module, sets up a bar chart of member votes, stores the members' votes for
 * the group, and opens a UDP handset link that feeds datagrams to the recorder. inp runs prepare
 * and then the modal loop. When the screen finishes, the link is closed and the recorder flushed.
 */
#include "audiencevotescreen.h"

#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/ui/cellgrid.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "input/linkfactory.h"
#include "input/udphandsetlink.h"

#include <QKeyEvent>

namespace qs {

TF_GZTP::TF_GZTP(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
    setWindowTitle(QStringLiteral("GZTP"));
    background()->installEventFilter(this);
    auto *corner = new StageLabel(stage());
    corner->setObjectName(QStringLiteral("cornerLabel"));
    corner->setGeometry(cornerRect());
    connect(corner, &StageLabel::clicked, this, [this] { done(0); });
    // Both members are checked, because prepare may not have run or no link may have been made.
    connect(this, &StageScreen::finished, this, [this] {
        if (m_link)
            m_link->close();
        if (m_recorder)
            m_recorder->flush();
    });
}

TF_GZTP::~TF_GZTP() = default;

void TF_GZTP::prepare(const QString &, const QString &group, const QString &module)
{
    TGNMK gnmk;
    ReadGNMK(dm().db(), module, dm().ShengYin.JS_JM_JSFS, gnmk);
    const int code = screenCodeOf(gnmk.FName);
    // The layout key is the module's screen code, falling back to the audience-voting code when
    // screenCodeOf gives 0 or less.
    const QString key = QString::number(code > 0 ? code : int(ScreenCode::AudienceVoting));
    ShowBackground(dm().folder(), gnmk, background(), context().sound);
    // The element grids of the layout, without content.
    for (const char *name : {"比赛题目", "姓名", "编号", "照片", "选手简介"}) {
        TShuXing s;
        if (ReadSX(dm().db(), key, QString::fromUtf8(name), s))
            BuildCells(s, stage(), dm().folder());
    }

    m_chartPanel = new StagePanel(StageFrame::Board, stage());
    m_chartPanel->setGeometry(300, 110, 690, 560);
    m_chart = new VoteChart(m_chartPanel);
    m_chart->setGeometry(m_chartPanel->rect().adjusted(10, 10, -10, -10));
    VoteChartSettings settings;
    settings.kind = VoteChartSettings::Kind::VerticalBars;
    settings.oneColour = false; // a colour per bar
    settings.optionAxis = true;
    settings.itemTitle = false;
    TShuXing marks;
    marks.FontSize = 18;
    marks.Bold = true;
    TShuXing axis; // option labels in 黑体 21; value marks
    axis.FontName = QStringLiteral("黑体");
    axis.FontSize = 21;
    axis.Transparent = true;
    axis.Visible = false;
    axis.DJ = 0;
    m_chart->setStyle(settings, marks, axis);

    m_lamp = new QWidget(stage());
    // A top-right indicator: an 18 px square with radius 9 drawn as a circle, hidden until the
    // link opens.
    m_lamp->setGeometry(1024 - 28, 8, 18, 18);
    m_lamp->setStyleSheet(QStringLiteral("background: rgb(220, 30, 40); border: 2px solid rgb(255, 246, 214); "
                                         "border-radius: 9px;"));
    m_lamp->hide();

    drawChart();
    bool ok = false;
    const int g = group.trimmed().toInt(&ok);
    // A group that is not a number stores nothing and yields a result marked ok, so no warning is
    // logged.
    m_store = ok ? storeAudienceVotes(dm().db(), g, dm().CurrentRound.RoundName) : AudienceStoreResult {true, false, {}};
    if (!m_store.ok)
        qWarning().noquote() << "audience votes not stored:" << m_store.error;

    m_recorder = std::make_unique<AudienceVoteRecorder>(dm().db());
    if (LinkFactory *links = context().links()) {
        m_link = links->makeUdpLink();
        if (m_link) {
            // The recorder is the context object, so the connection ends when the recorder is
            // destroyed.
            connect(m_link.get(), &UdpHandsetLink::datagramReceived, m_recorder.get(),
                    [this](const QByteArray &bytes) { m_recorder->receive(bytes); });
            // The indicator shows whether the handset port opened.
            m_lamp->setVisible(m_link->open(kHandsetUdpPort));
        }
    }
}

int TF_GZTP::inp(const QString &caller, const QString &group, const QString &module)
{
    prepare(caller, group, module);
    return runModal();
}

void TF_GZTP::drawChart()
{
    QStringList options;
    QList<int> counts;
    // Options and counts are built as parallel lists in the order audienceChart returns them.
    for (const AudienceOption &o : audienceChart(dm().db())) {
        options << o.text;
        counts << o.count;
    }
    m_chart->build(QString(), QString(), options, counts);
}

bool TF_GZTP::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(0);
        return true;
    }
    return false;
}

bool TF_GZTP::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double click on the background closes the screen; every other event goes to the base
    // filter.
    if (watched == background() && event->type() == QEvent::MouseButtonDblClick) {
        done(0);
        return true;
    }
    return StageScreen::eventFilter(watched, event);
}

} // namespace qs
