// Importing a 10,000-question workbook into the bank: reading the .xlsx and
// writing the rows in one transaction, on a real contest database.
#include "backoffice/questionimport.h"
#include "core/contestdb.h"
#include "core/programfolder.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times qs::importQuestions on a workbook of state.range(0) single-choice rows (10,000 as
// registered). The workbook, the database and its round row are built once, outside the timed
// loop.
void BM_ImportQuestions(benchmark::State &state)
{
    const int questions = int(state.range(0));
    QTemporaryDir dir;
    const QString workbook = dir.filePath(QStringLiteral("bank.xlsx"));
    {
        // The first row holds the six header texts. Each later row has its number, the round text
        // "必答题" (the same text the sttx row below carries), the type, a numbered question text,
        // answer "A", and an empty last cell.
        qs::SheetTable sheet;
        sheet.appendTexts({"编号", "环节", "类型", "问题", "答案", "题组"});
        for (int i = 1; i <= questions; ++i)
            sheet.appendRow({qs::SheetCell::fromNumber(i), qs::SheetCell::fromText(QStringLiteral("必答题")),
                             qs::SheetCell::fromText(QStringLiteral("单选题")),
                             qs::SheetCell::fromText(QStringLiteral("第%1题：下列哪一项是正确的安全生产做法？A. 甲 B. 乙 C. 丙 D. 丁").arg(i)),
                             qs::SheetCell::fromText(QStringLiteral("A")), qs::SheetCell()});
        // The sheet belongs to this block, so once the file is written only the file on disk feeds
        // the timed loop.
        qs::DiskSheetFiles files;
        if (!files.write(workbook, sheet).ok()) {
            state.SkipWithError("cannot write the workbook");
            return;
        }
    }
    const qs::ProgramFolder folder(dir.path());
    QString error;
    QSqlDatabase db = qs::ContestDatabase::create(folder.databaseFile(), QStringLiteral("bench"), &error);
    // Inserts the one sttx row whose text matches every question's second cell. Its exec result is
    // not checked.
    QSqlQuery(db).exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (1, '必答题', 0)"));
    qs::DiskSheetFiles files;
    // Each iteration imports the whole file. The DELETE that empties table question runs with
    // timing paused, so every iteration starts from an empty table and only the import is
    // measured.
    for (auto _ : state) {
        const qs::ImportOutcome outcome = qs::importQuestions(db, files, workbook, qs::ImportFonts());
        // Any count other than exactly `questions` imported rows marks the run as failed instead
        // of timing a partial import.
        if (outcome.imported != questions)
            state.SkipWithError("import incomplete");
        state.PauseTiming();
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM question"));
        state.ResumeTiming();
    }
    // Throughput is counted per question: iterations times rows.
    state.SetItemsProcessed(state.iterations() * questions);
    // The handle is released before close, so no QSqlDatabase copy still holds the "bench"
    // connection.
    db = QSqlDatabase();
    qs::ContestDatabase::close(QStringLiteral("bench"));
}
BENCHMARK(BM_ImportQuestions)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
