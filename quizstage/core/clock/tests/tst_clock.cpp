// The one-second stepper on a manual clock: late wake-ups deliver the missed
// seconds once each, a step that stops or restarts ends the catch-up, and a
// clock that jumps far catches up at most MaxCatchUpSteps.
#include "core/clock/monotonicclock.h"
#include "core/clock/secondstepper.h"

#include <QtTest>

using namespace qs;

class TestClock : public QObject
{
    Q_OBJECT

private slots:
    void lateWakeUps_data()
    {
        QTest::addColumn<QList<int>>("advances"); // ms moved before each poll
        QTest::addColumn<QList<int>>("steps");    // steps delivered by each poll
        QTest::newRow("on time") << QList<int> {1000, 1000, 1000} << QList<int> {1, 1, 1};
        QTest::newRow("early poll delivers nothing") << QList<int> {999, 1} << QList<int> {0, 1};
        QTest::newRow("three seconds late") << QList<int> {3000, 1000} << QList<int> {3, 1};
        QTest::newRow("no drift from late polls") << QList<int> {1400, 1400, 1400} << QList<int> {1, 1, 2};
        QTest::newRow("suspended machine") << QList<int> {10'000'000, 1000} << QList<int> {SecondStepper::MaxCatchUpSteps, 1};
    }
    void lateWakeUps()
    {
        QFETCH(QList<int>, advances);
        QFETCH(QList<int>, steps);
        ManualClock clock;
        SecondStepper stepper(clock);
        int delivered = 0;
        connect(&stepper, &SecondStepper::stepDue, this, [&] { ++delivered; });
        stepper.start();
        for (int i = 0; i < advances.size(); ++i) {
            delivered = 0;
            clock.advanceMs(advances[i]);
            stepper.poll();
            QCOMPARE(delivered, steps[i]);
        }
    }

    void stepThatStopsOrRestartsEndsCatchUp()
    {
        ManualClock clock;
        SecondStepper stepper(clock);
        int delivered = 0;
        connect(&stepper, &SecondStepper::stepDue, this, [&] {
            if (++delivered == 2)
                stepper.stop();
        });
        stepper.start();
        clock.advanceMs(5000);
        stepper.poll();
        QCOMPARE(delivered, 2);
        QVERIFY(!stepper.isRunning());

        // Restarted inside a step: the new run counts from that moment.
        SecondStepper restarting(clock);
        int count = 0;
        connect(&restarting, &SecondStepper::stepDue, this, [&] {
            if (++count == 1)
                restarting.start();
        });
        restarting.start();
        clock.advanceMs(4000);
        restarting.poll();
        QCOMPARE(count, 1);
        clock.advanceMs(1000);
        restarting.poll();
        QCOMPARE(count, 2);
    }

    void runningChangesOncePerEdge()
    {
        ManualClock clock;
        SecondStepper stepper(clock);
        QList<bool> changes;
        connect(&stepper, &SecondStepper::runningChanged, this, [&](bool on) { changes << on; });
        stepper.start();
        stepper.start();
        stepper.toggle();
        stepper.stop();
        QCOMPARE(changes, (QList<bool> {true, false}));
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
