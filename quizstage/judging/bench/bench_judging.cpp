// The judges' scoring against the stage's budget:
//   BM_JudgeResultCommit: five judges' result computed and stored (round row,
//     final-score row, FenShu and journal in one durable transaction) on a
//     contest file in a temporary folder; goal ≤ 10 ms.
//   BM_DatagramToLabel: a network keypad's datagram sent on UDP loopback,
//     received by the handset hub, saved to the judge's row and its score
//     label repainted; goal ≤ one 60 Hz frame (16.7 ms).
// Each reports the median and the 99th percentile of single runs.
#include "judging/logic/judgedrounds.h"
#include "judging/logic/judgepanel.h"
#include "judging/logic/judginglinks.h"
#include "judging/screens/judgesview.h"

#include "core/clock/scheduler.h"
#include "core/testsupport/stagehome.h"
#include "core/ui/stagelabel.h"
#include "input/linkfactory.h"
#include "input/udpdatagrams.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QUdpSocket>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace qs;
using qs::test::StageHome;

namespace {

void reportPercentiles(benchmark::State &state, std::vector<double> &ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_JudgeResultCommit(benchmark::State &state)
{
    StageHome home(StageHome::Rows::Demo);
    TDM &dm = home.open();
    const JudgingRules rules = JudgingRules::fromDataModule(dm);
    JudgePanel panel(dm.db(), rules);
    panel.load();
    panel.selectGroup(1);
    for (int i = 0; i < panel.judges().size(); ++i)
        panel.takeKeypadScore(101 + i, 9.5 - i * 0.5);
    JudgedRounds rounds(dm.db(), rules);
    std::vector<double> ms;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        const std::optional<JudgeResult> r = computeJudgeResult(panel.countedScores(), rules.dropCount);
        const bool ok = r && rounds.storeRoundResult(1, QStringLiteral("才艺展示"), 6, panel.judges(), *r, r->average);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (!ok) {
            state.SkipWithError("not stored");
            break;
        }
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_JudgeResultCommit)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_DatagramToLabel(benchmark::State &state)
{
    StageHome home(StageHome::Rows::Demo);
    TDM &dm = home.open();
    JudgePanel panel(dm.db(), JudgingRules::fromDataModule(dm));
    panel.load();
    panel.selectGroup(1);
    QWidget stage;
    stage.resize(1024, 768);
    JudgesView view;
    view.build(dm, QStringLiteral("10"), &stage, panel, JudgesView::PhotoSource::Picture);
    stage.show();

    DeviceLinks devices(dm.folder(), dm.dialogs());
    QtScheduler scheduler;
    JudgingLinks links(panel, devices, scheduler, dm.dialogs());
    HandsetHubSettings settings = JudgingLinks::settingsFor(dm.ShengYin);
    settings.buzzerModel = QStringLiteral("KTB-60A");
    settings.udp = HandsetHubSettings::UdpFormat::Judge;
    settings.udpPort = 0; // any free port
    if (!links.open(settings) || !links.hub().udp()) {
        state.SkipWithError("cannot bind a UDP port");
        return;
    }
    const quint16 port = links.hub().udp()->localPort();
    bool painted = false;
    QObject::connect(&links, &JudgingLinks::taken, &stage, [&](const JudgePanel::Take &) {
        view.refresh(panel);
        if (StageLabel *l = view.scoreLabel(1))
            l->repaint();
        painted = true;
    });
    QUdpSocket sender;
    std::vector<double> ms;
    QElapsedTimer t;
    int n = 0;
    for (auto _ : state) {
        QByteArray keys;
        judgeKeysForText(QString::number(5 + (n++ % 40) / 10.0), keys);
        painted = false;
        t.start();
        sender.writeDatagram(judgeDatagram(JudgeDatagram::Digits, 101, keys), QHostAddress::LocalHost, port);
        QElapsedTimer guard;
        guard.start();
        while (!painted && guard.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (!painted) {
            state.SkipWithError("datagram lost");
            break;
        }
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_DatagramToLabel)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
