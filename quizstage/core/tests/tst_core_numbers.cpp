// Scores as the stage shows them: rounded half away from zero on the decimal
// the operator typed, never nudged.
#include "core/numbers.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstdlib>

using namespace qs;

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    // Rows cover magnitudes up to 1e9, halves that must go away from zero on either sign, carries
    // that add a digit before the point, sums with binary error, values that round to zero without
    // a minus sign, and a negative count of decimals, which rounds like 0 does (7.5 gives "8").
    void formatScore_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("60000 at 4")          << 60000.0 << 4 << QStringLiteral("60000.0000");
        QTest::newRow("1000000 at 3")        << 1000000.0 << 3 << QStringLiteral("1000000.000");
        QTest::newRow("1e9 at 4")            << 1e9 << 4 << QStringLiteral("1000000000.0000");
        QTest::newRow("-1e9 at 4")           << -1e9 << 4 << QStringLiteral("-1000000000.0000");
        // The double nearest 2.675 lies slightly below it, so "2.68" holds only if rounding
        // follows the typed decimal and not the stored binary value; the 1.005 and 1.45 rows check
        // the same thing.
        QTest::newRow("2.675 at 2")          << 2.675 << 2 << QStringLiteral("2.68");
        QTest::newRow("1.005 at 2")          << 1.005 << 2 << QStringLiteral("1.01");
        QTest::newRow("1.45 at 1")           << 1.45 << 1 << QStringLiteral("1.5");
        QTest::newRow("-1.45 at 1")          << -1.45 << 1 << QStringLiteral("-1.5");
        QTest::newRow("2.67499 at 2")        << 2.67499 << 2 << QStringLiteral("2.67");
        QTest::newRow("0.5 at 0")            << 0.5 << 0 << QStringLiteral("1");
        QTest::newRow("12.5 at 0")           << 12.5 << 0 << QStringLiteral("13");
        QTest::newRow("-2.5 at 0")           << -2.5 << 0 << QStringLiteral("-3");
        // 9.9995 at three decimals rounds up through every digit, so "9.999" turns into "10.000"
        // with one more digit before the point.
        QTest::newRow("9.9995 at 3 carries") << 9.9995 << 3 << QStringLiteral("10.000");
        // Near 1e9 neighbouring doubles are about 1.2e-7 apart, so the fifth decimal survives and
        // decides the rounding: ...95 carries into a tenth digit, while ...94 does not.
        QTest::newRow("999999999.99995 at 4")<< 999999999.99995 << 4 << QStringLiteral("1000000000.0000");
        QTest::newRow("999999999.99994 at 4")<< 999999999.99994 << 4 << QStringLiteral("999999999.9999");
        QTest::newRow("123456789.12345 at 4")<< 123456789.12345 << 4 << QStringLiteral("123456789.1235");
        // 0.1 + 0.2 is 0.30000000000000004 as a double; that error must not show at either width.
        QTest::newRow("sum 0.1 + 0.2 at 2")  << 0.1 + 0.2 << 2 << QStringLiteral("0.30");
        QTest::newRow("sum 0.1 + 0.2 at 4")  << 0.1 + 0.2 << 4 << QStringLiteral("0.3000");
        // -0.004 rounds to zero at two decimals, and zero is shown without a minus sign; -0.005 is
        // a true half and goes to -0.01.
        QTest::newRow("-0.004 at 2, no -0")  << -0.004 << 2 << QStringLiteral("0.00");
        QTest::newRow("-0.005 at 2")         << -0.005 << 2 << QStringLiteral("-0.01");
        QTest::newRow("negative zero")       << -0.0 << 1 << QStringLiteral("0.0");
        QTest::newRow("whole at 0")          << 31.0 << 0 << QStringLiteral("31");
        QTest::newRow("tiny at 4")           << 1e-300 << 4 << QStringLiteral("0.0000");
        QTest::newRow("negative decimals")   << 7.5 << -1 << QStringLiteral("8");
        // clang-format on
    }
    void formatScore()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, shown);
        // Compares the whole string, so padding zeros and the sign are checked as well as the
        // digits.
        QCOMPARE(qs::formatScore(value, decimals), shown);
    }

    // Every value a contest can hold, |v| <= 1e9 typed with up to five decimals,
    // against rounding done on the typed digits with whole numbers.
    void formatScoreMatchesTheTypedDecimal()
    {
        // The fixed seed gives the same 50000 draws on every run, so any failure can be repeated.
        QRandomGenerator random(20261214);
        for (int i = 0; i < 50000; ++i) {
            // bounded() excludes its upper limit, so the +1 lets units reach 1e14 itself, which is
            // 1000000000.00000.
            const qint64 units = qint64(random.bounded(quint64(100000000000000ULL) + 1)); // 1e9 at 5 decimals
            const bool negative = random.bounded(2) == 1;
            // The typed text is the integer part, a point, and the remainder padded to five
            // digits; for example, units 12304500 gives "123.04500".
            const QString typed = QStringLiteral("%1%2.%3")
                                      .arg(negative ? QStringLiteral("-") : QString())
                                      .arg(units / 100000)
                                      .arg(units % 100000, 5, 10, QLatin1Char('0'));
            const double value = std::strtod(typed.toLatin1().constData(), nullptr);
            for (int decimals = 0; decimals <= 4; ++decimals) {
                // step is 10 to the power (5 - decimals), the number of five-decimal units in one
                // shown unit; at two decimals it is 1000.
                qint64 step = 1;
                for (int d = decimals; d < 5; ++d)
                    step *= 10;
                // Worked on the unsigned magnitude, so the sign added later makes this half away
                // from zero; 2.675 is units 267500, and at two decimals (267500 + 500) / 1000 =
                // 268.
                const qint64 rounded = (units + step / 2) / step; // half away from zero on the magnitude
                // scale splits the rounded count into its whole and fractional parts: 268 / 100 =
                // 2 and 268 % 100 = 68, giving "2.68".
                qint64 scale = 1;
                for (int d = 0; d < decimals; ++d)
                    scale *= 10;
                QString expected = QString::number(rounded / scale);
                if (decimals > 0)
                    expected += QLatin1Char('.') + QStringLiteral("%1").arg(rounded % scale, decimals, 10, QLatin1Char('0'));
                // The minus sign is added only when the rounded count is nonzero, which matches
                // the rows that show no negative zero.
                if (negative && rounded != 0)
                    expected.prepend(QLatin1Char('-'));
                const QString shown = qs::formatScore(value, decimals);
                // QFAIL stops at the first mismatch and reports the typed text, the decimals, and
                // both strings.
                if (shown != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 at %2: %3, expected %4").arg(typed).arg(decimals).arg(shown, expected)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_core_numbers.moc"
