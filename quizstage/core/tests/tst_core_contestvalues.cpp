// The contest's vocabulary: every text and number the data module, the
// settings and the database store converts to its enum and back, blanks
// ignored, unknown values refused.
#include "core/contestvalues.h"

#include <QTest>

using namespace qs;

// QFETCH of std::optional columns needs these types registered with the meta-type system.
Q_DECLARE_METATYPE(std::optional<qs::RoundCategory>)
Q_DECLARE_METATYPE(std::optional<qs::ScreenMode>)
Q_DECLARE_METATYPE(std::optional<qs::MenuFunction>)
Q_DECLARE_METATYPE(std::optional<qs::PageKind>)

class TestContestValues : public QObject
{
    Q_OBJECT

private slots:
    void roundCategories_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<RoundCategory>>("category");
        QTest::newRow("0 buzz-in") << QStringLiteral("0") << std::optional(RoundCategory::BuzzIn);
        QTest::newRow("2 pick group") << QStringLiteral("2") << std::optional(RoundCategory::PickGroup);
        // Surrounding blanks are ignored, and the text round-trip below compares against the
        // trimmed input, " 5 " against "5".
        QTest::newRow("5 all answer, padded") << QStringLiteral(" 5 ") << std::optional(RoundCategory::AllAnswer);
        QTest::newRow("8 presentation") << QStringLiteral("8") << std::optional(RoundCategory::Presentation);
        QTest::newRow("9 none") << QStringLiteral("9") << std::optional<RoundCategory>();
        // Only a single digit parses: a leading zero is refused, not read as 5.
        QTest::newRow("two digits") << QStringLiteral("05") << std::optional<RoundCategory>();
        QTest::newRow("negative") << QStringLiteral("-1") << std::optional<RoundCategory>();
        QTest::newRow("empty") << QString() << std::optional<RoundCategory>();
        // A full-width digit is refused even though it is a digit in Unicode.
        QTest::newRow("full-width digit") << QStringLiteral("５") << std::optional<RoundCategory>();
    }
    void roundCategories()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<RoundCategory>, category);
        // Rows with an empty optional expect the text to be refused; the round-trip checks below
        // run only for accepted texts.
        QCOMPARE(roundCategoryOf(text), category);
        if (category) {
            QCOMPARE(roundCategoryText(*category), text.trimmed());
            // The enum's integer value must parse back to the same category.
            QCOMPARE(roundCategoryOf(int(*category)), category);
            QVERIFY(isCategory(text, *category));
            // The list overload matches when any listed category matches, so Risk alongside the
            // true category still passes.
            QVERIFY(isCategory(text, {RoundCategory::Risk, *category}));
            // An empty list matches nothing, even for a valid text.
            QVERIFY(!isCategory(text, {}));
        }
        // For every row, including refused texts, a Risk match is only allowed when the row's
        // category is Risk.
        QVERIFY(!isCategory(text, RoundCategory::Risk) || category == RoundCategory::Risk);
    }

    void roundCategoryNumbers()
    {
        // Each number 0..8 maps onto the enum value with that number.
        for (int lb = 0; lb <= 8; ++lb)
            QCOMPARE(roundCategoryOf(lb), std::optional(RoundCategory(lb)));
        QCOMPARE(roundCategoryOf(9), std::optional<RoundCategory>());
        QCOMPARE(roundCategoryOf(-1), std::optional<RoundCategory>());
        // A category outside 0..8 read from the database keeps its number.
        QCOMPARE(roundCategoryText(RoundCategory(9)), QStringLiteral("9"));
    }

    // Screen-mode texts are matched exactly after trimming, so case matters.
    void screenModes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<ScreenMode>>("mode");
        QTest::newRow("NOT") << QStringLiteral("NOT") << std::optional(ScreenMode::Normal);
        QTest::newRow("PPT") << QStringLiteral("PPT") << std::optional(ScreenMode::Presentation);
        QTest::newRow("抢答器") << QStringLiteral("抢答器") << std::optional(ScreenMode::Console);
        QTest::newRow("padded") << QStringLiteral("PPT ") << std::optional(ScreenMode::Presentation);
        // Lower-case "ppt" is refused although "PPT" is accepted.
        QTest::newRow("lower case") << QStringLiteral("ppt") << std::optional<ScreenMode>();
        QTest::newRow("empty") << QString() << std::optional<ScreenMode>();
    }
    void screenModes()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<ScreenMode>, mode);
        QCOMPARE(screenModeOf(text), mode);
        if (mode) {
            QCOMPARE(screenModeText(*mode), text.trimmed());
            QVERIFY(isScreenMode(text, *mode));
        }
    }

    void buzzModesAndTiming()
    {
        // Unlike the round categories, buzz modes never refuse: "2", "5" and an empty text all
        // give ReadyBeep, and a leading blank is trimmed as in " 3".
        QCOMPARE(buzzModeOf(u"1"), BuzzMode::ReadyCountdown);
        QCOMPARE(buzzModeOf(u" 3"), BuzzMode::HostOpens);
        QCOMPARE(buzzModeOf(u"4"), BuzzMode::Free);
        QCOMPARE(buzzModeOf(u"2"), BuzzMode::ReadyBeep);
        QCOMPARE(buzzModeOf(u"5"), BuzzMode::ReadyBeep);
        QCOMPARE(buzzModeOf(u""), BuzzMode::ReadyBeep);
        // A trailing blank is trimmed, and an empty text falls back to Down.
        QCOMPARE(timingDirectionOf(u"正计时 "), TimingDirection::Up);
        QCOMPARE(timingDirectionOf(u"倒计时"), TimingDirection::Down);
        QCOMPARE(timingDirectionOf(u""), TimingDirection::Down);
        // Phases convert to fixed numbers, checked here for two of them.
        QCOMPARE(buzzPhaseValue(BuzzPhase::Answering), 4);
        QCOMPARE(buzzPhaseValue(BuzzPhase::Finished), 6);
    }

    void scoreModes()
    {
        // Score modes parse from integers 0..2; 3 and -1 give no mode.
        QCOMPARE(scoreModeOf(0), std::optional(ScoreMode::Sum));
        QCOMPARE(scoreModeOf(1), std::optional(ScoreMode::Average));
        QCOMPARE(scoreModeOf(2), std::optional(ScoreMode::RatioSum));
        QCOMPARE(scoreModeOf(3), std::optional<ScoreMode>());
        QCOMPARE(scoreModeOf(-1), std::optional<ScoreMode>());
        QVERIFY(isScoreMode(1, ScoreMode::Average));
        QVERIFY(isScoreMode(0, {ScoreMode::Sum, ScoreMode::Average}));
        QVERIFY(!isScoreMode(2, {ScoreMode::Sum, ScoreMode::Average}));
        // A value that is no mode matches no list, even one naming all three modes.
        QVERIFY(!isScoreMode(7, {ScoreMode::Sum, ScoreMode::Average, ScoreMode::RatioSum}));
    }

    void screenCodes()
    {
        // Exactly these eleven codes convert; every other code in -1..100 must give no ScreenCode,
        // and every code that converts must convert back to itself.
        const QList<int> known {2, 5, 7, 10, 11, 12, 13, 23, 24, 25, 26};
        for (int code = -1; code <= 100; ++code) {
            const std::optional<ScreenCode> c = screenCodeFrom(code);
            QCOMPARE(c.has_value(), known.contains(code));
            if (c)
                QCOMPARE(screenCodeValue(*c), code);
        }
        QCOMPARE(screenCodeValue(ScreenCode::Timer), 11);
    }

    void menuFunctions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<std::optional<MenuFunction>>("function");
        QTest::newRow("环节") << QStringLiteral("环节") << std::optional(MenuFunction::Rounds);
        QTest::newRow("抢答器") << QStringLiteral("抢答器") << std::optional(MenuFunction::BuzzerConsole);
        QTest::newRow("计时") << QStringLiteral("计时") << std::optional(MenuFunction::Countdown);
        QTest::newRow("分数") << QStringLiteral("分数") << std::optional(MenuFunction::Scoreboard);
        QTest::newRow("排名") << QStringLiteral("排名") << std::optional(MenuFunction::Ranking);
        QTest::newRow("环节分, padded") << QStringLiteral(" 环节分") << std::optional(MenuFunction::RoundScores);
        QTest::newRow("退出") << QStringLiteral("退出") << std::optional(MenuFunction::Quit);
        // A caption that names a page rather than a built-in function gives no MenuFunction.
        QTest::newRow("a page's name") << QStringLiteral("休息") << std::optional<MenuFunction>();
    }
    void menuFunctions()
    {
        QFETCH(QString, caption);
        QFETCH(std::optional<MenuFunction>, function);
        QCOMPARE(menuFunctionOf(caption), function);
        if (function)
            QCOMPARE(menuFunctionName(*function), caption.trimmed());
    }

    void pageKinds()
    {
        // Each of the four kinds converts to its name and back.
        for (PageKind k : {PageKind::Flash, PageKind::Video, PageKind::Presentation, PageKind::Rules})
            QCOMPARE(pageKindOf(pageKindName(k)), std::optional(k));
        QCOMPARE(pageKindName(PageKind::Video), QStringLiteral("视频"));
        // An unknown kind name gives no PageKind.
        QCOMPARE(pageKindOf(u"网页"), std::optional<PageKind>());
    }
};

// The tests build no application object, since none of these conversions needs one.
QTEST_APPLESS_MAIN(TestContestValues)
#include "tst_core_contestvalues.moc"
