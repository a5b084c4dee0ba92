// qs_buzz_latency: how long a wired buzzer press takes from the wire to the
// stage. The question screen runs on the demo contest (offscreen) with its
// real serial link on a pseudo-terminal, "KTB-50型抢答器", free buzzing. For
// each press the clock starts when write() of the frame's last byte into the
// pty returns and stops
//   (a) when the session decides the winner (BuzzPhase 4), and
//   (b) at the first paint of the timer label showing the winner's number.
//
//   QT_QPA_PLATFORM=offscreen qs_buzz_latency [PRESSES]   (default 1000)
#include "quiz/screens/buzzpanel.h"
#include "quiz/screens/wiredquestioncontrol.h"

#include "core/contestdb.h"
#include "core/datamodule.h"
#include "core/democontest.h"
#include "core/dialogs.h"
#include "core/shippedrows.h"
#include "core/ui/presenter.h"
#include "core/ui/stagecontext.h"
#include "input/linkfactory.h"
#include "input/pseudoterminal.h"
#include "quiz/logic/buzzinmachine.h"
#include "quiz/logic/questioncommands.h"
#include "quiz/logic/questionsession.h"
#include "quiz/logic/roundmenumodel.h"
#include "quiz/screens/questionscreen.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace qs;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void report(const char *what, std::vector<double> delays)
{
    if (delays.empty()) {
        std::printf("%s: nothing measured\n", what);
        return;
    }
    std::sort(delays.begin(), delays.end());
    const auto at = [&](double q) { return delays[std::min(delays.size() - 1, size_t(q * double(delays.size())))]; };
    std::printf("%-38s presses %5zu  median %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", what, delays.size(), at(0.5), at(0.99),
                delays.back());
}

// First paint of the label after the winner's number went in.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QLabel *label)
        : m_label(label)
    {
        label->installEventFilter(this);
    }
    void expect(const QString &text)
    {
        m_expected = text;
        m_painted.reset();
    }
    std::optional<Clock::time_point> painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint && !m_painted && !m_expected.isEmpty()
            && m_label->text() == m_expected)
            m_painted = Clock::now();
        return false;
    }

private:
    QLabel *m_label;
    QString m_expected;
    std::optional<Clock::time_point> m_painted;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int presses = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

    PseudoTerminal pty;
    if (!openPseudoTerminal(pty)) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    const int master = pty.master;
    const QString slave = pty.slavePath;

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Res/database"));
    QDir(dir.path()).mkpath(QStringLiteral("Res/other"));
    const ProgramFolder folder(dir.path());
    {
        QString error;
        QSqlDatabase db = ContestDatabase::create(folder.databaseFile(), QStringLiteral("bench-create"), &error);
        if (!db.isValid() || !installShippedRows(db, &error) || !installDemoContest(db, &error)) {
            std::fprintf(stderr, "cannot create the contest: %s\n", qPrintable(error));
            return 1;
        }
    }
    ContestDatabase::close(QStringLiteral("bench-create"));
    RecordingDialogs dialogs;
    TDM dm(folder, dialogs, QStringLiteral("bench"));
    if (!dm.DataModuleCreate())
        return 1;
    dm.ReloadAdminSettings();
    dm.ReadFunctionSettings();
    QSqlQuery(dm.db()).exec(QStringLiteral("UPDATE groupname SET ID = groupno"));
    dm.ShengYin.QDQ_XH = QStringLiteral("KTB-50型抢答器");
    dm.ShengYin.TPQ_XH = QStringLiteral("KTB-50型抢答器");
    dm.ShengYin.QDQ_COM = slave;
    dm.ShengYin.QDQ_QDFS = QStringLiteral("4"); // free buzzing: open at once
    const QList<RoundRow> rounds = menuRounds(dm.db(), false);
    for (const RoundRow &r : rounds)
        if (r.category == RoundCategory::BuzzIn) {
            chooseRound(rounds, r.name, defaultRiskTitle(), dm.CurrentRound);
            break;
        }
    dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    dm.CurrentRound.PickedNumber = QStringLiteral("1");

    RecordingSound sound;
    RecordingPresenter presenter;
    DeviceLinks links(folder, dialogs);
    StageContext context(dm, sound, presenter, &links);
    TF_STN screen(context, wiredQuizServices());
    if (!screen.prepare()) {
        std::fprintf(stderr, "the question screen did not open\n");
        return 1;
    }
    auto *control = dynamic_cast<WiredQuestionControl *>(&screen.control());
    if (!control) {
        std::fprintf(stderr, "no wired control\n");
        return 1;
    }
    screen.resize(1024, 768);
    screen.show();
    QuestionSession &session = control->session();
    QLabel *label = control->buzzPanel().timerLabel();
    PaintWatch watch(label);
    const int groups = 8;

    std::vector<double> decided;
    std::vector<double> painted;
    std::optional<Clock::time_point> decidedAt;
    QObject::connect(&session.buzz(), &BuzzInMachine::phaseChanged, &app, [&](BuzzPhase phase) {
        if (phase == BuzzPhase::Answering && !decidedAt)
            decidedAt = Clock::now();
    });

    int index = 0;
    int lost = 0;
    Clock::time_point sentAt;
    std::function<void()> step;
    // The results are looked at every millisecond, not in a loop of zero
    // timers: both clocks stop inside the events themselves, and a UI thread
    // that never sleeps would take the CPU from the link's I/O thread, which
    // the stage between presses never does.
    std::function<void()> collect = [&] {
        if (!decidedAt || !watch.painted()) {
            if (Clock::now() - sentAt < std::chrono::seconds(1)) {
                QTimer::singleShot(1, Qt::PreciseTimer, &app, collect);
                return;
            }
            ++lost;
        } else {
            decided.push_back(ms(*decidedAt - sentAt));
            painted.push_back(ms(*watch.painted() - sentAt));
        }
        QTimer::singleShot(2, &app, step);
    };
    step = [&] {
        if (index >= presses) {
            app.quit();
            return;
        }
        const int unit = 1 + index % groups;
        ++index;
        session.prepareBuzzIn();
        QApplication::processEvents(); // the "00:15" label painted before the press
        decidedAt.reset();
        watch.expect(QStringLiteral("%1").arg(unit, 2, 10, QLatin1Char('0')));
        const char b = char(0x30 + unit);
        const char frame[] = {char(0xAA), b, char(b ^ char(0xAA)), 0x0D};
        if (::write(master, frame, sizeof frame) != sizeof frame) {
            std::fprintf(stderr, "write failed\n");
            app.exit(1);
            return;
        }
        sentAt = Clock::now();
        QTimer::singleShot(1, Qt::PreciseTimer, &app, collect);
    };
    QTimer::singleShot(100, &app, step);
    const int rc = app.exec();
    report("wire -> winner decided (BuzzPhase 4)", decided);
    report("wire -> winner's number painted", painted);
    if (lost)
        std::printf("presses without a result within 1 s: %d\n", lost);
    screen.done(0);
    if (pty.slave >= 0)
        ::close(pty.slave);
    ::close(master);
    return rc;
}
