// How long the operator waits: opening the question board of a round with
// 1,000 questions, and opening the question screen on one of them (with its
// list of 1,000 rows and the asked mark written to disk).
#include "quiz/logic/tests/contestfixture.h"

#include "core/contestvalues.h"
#include "core/shippedrows.h"
#include "core/ui/presenter.h"
#include "core/ui/stagecontext.h"
#include "quiz/logic/questionboard.h"
#include "quiz/logic/questionlist.h"
#include "quiz/screens/questionboardscreen.h"
#include "quiz/screens/questionscreen.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace qs;

namespace {

const QString kRound = QStringLiteral("千题抢答");
constexpr int kQuestions = 1000;

struct Contest
{
    Contest()
    {
        installShippedRows(f.db());
        f.dm->ReadMenuButtonStyle();
        f.dm->ReadFunctionSettings();
        f.addRound(1, kRound, 0, QString(), 10, QStringLiteral("00:20"), 1, QStringLiteral("消失"));
        f.exec(QStringLiteral("BEGIN"));
        for (int n = 1; n <= kQuestions; ++n)
            f.exec(QStringLiteral("INSERT INTO question (tx, stno, xz, type, question, answer, haveselect, tss) "
                                  "VALUES (?, ?, 0, '单选题', ?, 'B', ?, '0')"),
                   {kRound, n,
                    QStringLiteral("第%1题：发生火灾时，应拨打的报警电话是（  ）。\nA. 110\nB. 119\nC. 120\nD. 122").arg(n),
                    n % 7 == 0 ? 1 : 0});
        f.exec(QStringLiteral("COMMIT"));
        context = std::make_unique<StageContext>(*f.dm, sound, presenter);
        TDM &dm = *f.dm;
        dm.CurrentRound.RoundName = kRound;
        dm.CurrentRound.Category = roundCategoryText(RoundCategory::BuzzIn);
        dm.CurrentRound.GroupFilter = QStringLiteral("1000");
        dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
        dm.RandomOrder = 0;
    }
    test::ContestFixture f {QStringLiteral("bench-quiz")};
    RecordingSound sound;
    RecordingPresenter presenter;
    std::unique_ptr<StageContext> context;
    QuizServices services;
};

Contest &contest()
{
    static Contest c;
    return c;
}

// The board screen: lay-out, tiles, list of 1,000 and the first page.
void BM_OpenBoardScreen(benchmark::State &state)
{
    Contest &c = contest();
    for (auto _ : state) {
        TF_XT board(*c.context, c.services);
        board.prepare();
        benchmark::DoNotOptimize(board.tile(0));
    }
}
BENCHMARK(BM_OpenBoardScreen)->Unit(benchmark::kMillisecond);

// The board's list alone: read the 1,000 numbers and fill the first page.
void BM_BoardListAndFirstPage(benchmark::State &state)
{
    Contest &c = contest();
    QuestionBoard board(c.f.db(), 5, 8);
    for (auto _ : state) {
        board.activate(kRound, QStringLiteral("1000"));
        benchmark::DoNotOptimize(board.tiles());
    }
}
BENCHMARK(BM_BoardListAndFirstPage)->Unit(benchmark::kMicrosecond);

// The question screen on question 500: set-up, list, the question shown
// and marked asked.
void BM_OpenQuestionScreen(benchmark::State &state)
{
    Contest &c = contest();
    c.f.dm->CurrentRound.PickedNumber = QStringLiteral("500");
    for (auto _ : state) {
        TF_STN screen(*c.context, c.services);
        screen.prepare();
        benchmark::DoNotOptimize(screen.flow());
    }
}
BENCHMARK(BM_OpenQuestionScreen)->Unit(benchmark::kMillisecond);

// The question list alone (the join of round and questions, 1,000 rows).
void BM_QuestionList(benchmark::State &state)
{
    Contest &c = contest();
    QuestionList list(c.f.db());
    for (auto _ : state) {
        list.open(kRound, QuestionListForm::All, QStringLiteral("1000"));
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_QuestionList)->Unit(benchmark::kMillisecond);

} // namespace
