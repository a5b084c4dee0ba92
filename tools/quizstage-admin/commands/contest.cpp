// Command group "contest": new-contest and check.
#include "commandtable.h"

#include "core/contestdb.h"
#include "core/democontest.h"
#include "core/inifile.h"
#include "core/layoutstore.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/settingscheck.h"
#include "core/shippedrows.h"
#include "core/wholefile.h"
#include "quiz/logic/riskbands.h"
#include "scoring/scorebook.h"
#include "web/websettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>

namespace qs::admin {

namespace {

// Connection name for every database this file opens; Connection closes it.
const QString kConnection = QStringLiteral("quizstage-admin");

// Closes the tool's connection when the command ends.
class Connection
{
public:
    // Runs on every return path of the function that owns a Connection, including early error
    // returns.
    ~Connection() { ContestDatabase::close(kConnection); }
};

// Returns the table's row count, or -1 when the query fails, for example when the table does not
// exist.
int count(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)) && q.next())
        return q.value(0).toInt();
    return -1;
}

// Settings the shipped menu and screens need whatever the contest: a menu
// bar that fits the shipped main-menu entries (with "后台", "退出" and a
// rules page 15 buttons: 15 × (64 + 4) = 1020 pixels), the risk-screen
// title keys, which have no default, and risk bands whose three two-row
// bands end at 600, above the command bar (the catalogue's TOP1 200 makes
// 530-pixel bands); the group selection's title inside the built-in
// backgrounds' title ribbon.
const char *const kBaseSettings[][3] = {
    {"JB_QS", "JB_QS_CD_K", "64"},          {"JB_QS", "JB_QS_CD_G", "30"},
    {"JB_QS", "JB_QS_CD_LJ", "4"},          {"JB_QS", "JB_QS_CD_NAME", "黑体"},
    {"JB_QS", "JB_QS_CD_SIZE", "11"},       {"HJ_FXT", "HJ_FXT_BT_LEFT", "50"},
    {"HJ_FXT", "HJ_FXT_BT_TOP", "40"},      {"HJ_FXT", "HJ_FXT_BT_FONTNAME", "黑体"},
    {"HJ_FXT", "HJ_FXT_BT_FONTSIZE", "36"}, {"HJ_FXT", "HJ_FXT_BT_FONTBOLD", "粗体"},
    {"HJ_FXT", "HJ_FXT_TH_TOP1", "10"},     {"HJ_XZ", "HJ_BT_LEFT", "150"},
    {"HJ_XZ", "HJ_BT_TOP", "48"},
};

// The demo's titles, the award ceremony's table and winner lines, risk bands of one row so that its three risk rounds
// fit on the stage, and the question screen's timer disc above the question
// text and score panel in the board's lower right.
const char *const kDemoSettings[][3] = {
    {"JB_QS", "JB_QS_HDBT", "2026年安全生产知识竞赛"},
    {"JB_QS", "JB_QS_DWBT", "主办单位：市应急管理局  市总工会"},
    {"JB_BJ", "JB_BJ_JP_LEFT", "110"},
    {"JB_BJ", "JB_BJ_JP_TOP", "150"},
    {"JB_BJ", "JB_BJ_JP_HJ", "64"},
    {"JB_BJ", "JB_BJ_JP_LJ", "190"},
    {"JB_BJ", "JB_BJ_JP_SIZE", "30"},
    {"JB_BJ", "JB_BJ_MC_LEFT", "170"},
    {"JB_BJ", "JB_BJ_MC_HJ", "84"},
    {"JB_BJ", "JB_BJ_MC_SIZE", "40"},
    {"HJ_FXT", "HJ_FXT_TH_H", "1"},
    {"HJ_FXT", "HJ_FXT_TH_TOP1", "35"},
    {"HJ_JM", "HJ_JM_ST_DAJSTS_LEFT", "437"},
    {"HJ_JM", "HJ_JM_ST_DAJSTS_TOP", "72"},
    {"HJ_JM", "HJ_JM_ST_DAJSTS_K", "150"},
    {"HJ_JM", "HJ_JM_ST_DAJSTS_G", "150"},
    {"HJ_JM", "MB_LEFT", "600"},
    {"HJ_JM", "MB_TOP", "410"},
};

// Writes the settings the new contest needs; keys the file has already keep
// their values. A new file is GBK.
bool writeSettings(const ProgramFolder &folder, bool demo, QString *error)
{
    // Loads the settings file, fills in missing keys, and saves it; a load or save failure returns
    // false with the message in *error.
    const QString path = folder.settingsFile();
    IniFile ini;
    if (!ini.load(path)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    // Each row is section, key and value as UTF-8; a row is written only where the file gives no
    // value for that key.
    auto apply = [&ini](const char *const(*rows)[3], size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const QString section = QString::fromUtf8(rows[i][0]), key = QString::fromUtf8(rows[i][1]);
            if (!ini.value(section, key))
                ini.setValue(section, key, QString::fromUtf8(rows[i][2]));
        }
    };
    // The demo's own values first: a key set stays.
    if (demo)
        apply(kDemoSettings, std::size(kDemoSettings));
    // Applied after the demo rows, so where both tables name a key the demo wins; HJ_FXT_TH_TOP1
    // becomes 35, not 10, in a demo contest.
    apply(kBaseSettings, std::size(kBaseSettings));
    // The venue web service stays off, but its host page has a PIN ready.
    if (!ini.value(WebSettings::kSection, QStringLiteral("QS_WEB_PIN")))
        ini.setValue(WebSettings::kSection, QStringLiteral("QS_WEB_PIN"), WebSettings::randomPin());
    // Creates the settings file's folder so the save can succeed in a new folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!ini.save(path, error))
        return false;
    return true;
}

// The built-in pictures, sounds, slides and demo media the program folder holds, so a
// contest folder made elsewhere shows and sounds like the program's own.
int copyBuiltInFiles(const QString &programDir, const QString &contestDir)
{
    // An empty canonical path means the program folder does not exist; a contest in the program's
    // own folder needs no copy; both return 0.
    const QString from = QFileInfo(programDir).canonicalFilePath();
    if (from.isEmpty() || from == QFileInfo(contestDir).canonicalFilePath())
        return 0;
    int copied = 0;
    for (const char *sub : {"Res/images", "Res/Sound", "Res/ppt", "Res/media", "images", "button", "sound"}) {
        const QString source = from + QLatin1Char('/') + QLatin1String(sub);
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The part of the path below the source subfolder is kept, so prog/Res/Sound/a/b.wav
            // becomes DIR/Res/Sound/a/b.wav.
            const QString target = contestDir + QLatin1Char('/') + QLatin1String(sub) + file.mid(source.size());
            // Files already in the contest folder are never overwritten.
            if (QFileInfo::exists(target))
                continue;
            QDir().mkpath(QFileInfo(target).absolutePath());
            // A copy that fails is not counted and not reported.
            if (copyWholeFile(file, target))
                ++copied;
        }
    }
    return copied;
}

// Creates the database, installs the shipped rows and, with --demo, the demo contest; then writes
// the demo's judge portraits, the settings file and the built-in files, in that order.
int newContest(const QStringList &args, Output &output, const Command &self)
{
    QStringList rest = args;
    // Every "--demo" is removed wherever it stands; what remains must be exactly one folder.
    const bool demo = rest.removeAll(QStringLiteral("--demo")) > 0;
    if (rest.size() != 1 || rest.first().startsWith(QLatin1String("--")))
        return usageError(self, output);
    const ProgramFolder folder(rest.first());
    const QString file = folder.databaseFile();
    // An existing database is never replaced.
    if (QFileInfo::exists(file)) {
        output.err << "a contest database exists already: " << QDir::toNativeSeparators(file) << '\n';
        return kExitFailed;
    }
    // Closes the connection on every return below.
    Connection connection;
    QString error;
    QSqlDatabase db = ContestDatabase::create(file, kConnection, &error);
    // The steps short-circuit: the demo contest is installed only when the shipped rows went in
    // and --demo was given.
    bool ok = db.isValid() && installShippedRows(db, &error) && (!demo || installDemoContest(db, &error));
    if (!ok) {
        output.err << "cannot create the contest database: " << error << '\n';
        // The local handle is dropped before the connection is closed and the half-made file
        // deleted.
        db = QSqlDatabase();
        ContestDatabase::close(kConnection);
        QFile::remove(file);
        return kExitFailed;
    }
    output.out << "created " << QDir::toNativeSeparators(file) << '\n';
    if (demo)
        output.out << "demo contest: " << count(db, QStringLiteral("sttx")) << " rounds, "
                   << count(db, QStringLiteral("question")) << " questions, " << count(db, QStringLiteral("groupname"))
                   << " teams, " << count(db, QStringLiteral("PingWei")) << " judges, " << count(db, QStringLiteral("gz"))
                   << " audience members\n";
    // A portrait failure after the database was created returns failure but keeps the database.
    if (demo && !writeDemoJudgePortraits(folder.exePath(), &error)) {
        output.err << error << '\n';
        return kExitFailed;
    }
    if (!writeSettings(folder, demo, &error)) {
        output.err << error << '\n';
        return kExitFailed;
    }
    output.out << "settings " << QDir::toNativeSeparators(folder.settingsFile()) << '\n';
    // Copies from the running program's folder; the line is printed only when at least one file
    // was copied.
    if (const int copied = copyBuiltInFiles(QCoreApplication::applicationDirPath(), folder.exePath()))
        output.out << "built-in pictures and sounds: " << copied << " files\n";
    return kExitOk;
}

// True for two digits, a colon and seconds 00 to 59 after trimming: "05:30" passes, "5:30" and
// "05:60" fail.
bool isTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{2}:[0-5]\\d$"));
    return pattern.match(text.trimmed()).hasMatch();
}

// Contest data the screens would stumble over.
QStringList contentProblems(QSqlDatabase db)
{
    QStringList problems;
    QSqlQuery q(db);
    // A query that fails here adds no problem; only rows that are read are checked.
    if (q.exec(QStringLiteral("SELECT GNMK, FName FROM FName"))) {
        while (q.next()) {
            const QString fname = q.value(1).toString();
            if (screenCodeOf(fname) < 0)
                problems << QStringLiteral("function module %1: FName '%2' does not start with a two-digit screen code")
                                .arg(q.value(0).toString(), fname);
        }
    }
    if (q.exec(QStringLiteral("SELECT sttx, lb, dtsj FROM sttx ORDER BY txno"))) {
        while (q.next()) {
            const QString round = q.value(0).toString();
            const int category = q.value(1).toInt();
            // Rounds whose category is outside 0 to 8 are reported.
            if (category < 0 || category > 8)
                problems << QStringLiteral("round %1: category %2 is not 0 to 8").arg(round).arg(category);
            if (!isTime(q.value(2).toString()))
                problems << QStringLiteral("round %1: answer time '%2' is not mm:ss").arg(round, q.value(2).toString());
        }
    }
    // Names, contestant numbers and hardware IDs must each be unique; each repeated value is
    // listed once.
    if (q.exec(QStringLiteral("SELECT sttx FROM sttx GROUP BY sttx HAVING COUNT(*) > 1")))
        while (q.next())
            problems << QStringLiteral("round name used twice: %1").arg(q.value(0).toString());
    if (q.exec(QStringLiteral("SELECT groupno FROM groupname GROUP BY groupno HAVING COUNT(*) > 1")))
        while (q.next())
            problems << QStringLiteral("contestant number used twice: %1").arg(q.value(0).toInt());
    // An empty or 0 hardware ID is none: contestants without one share nothing.
    if (q.exec(QStringLiteral("SELECT ID FROM groupname WHERE ID IS NOT NULL AND TRIM(ID) <> '' AND ID <> 0 "
                              "GROUP BY ID HAVING COUNT(*) > 1")))
        while (q.next())
            problems << QStringLiteral("hardware ID used by two contestants: %1").arg(q.value(0).toInt());
    // Only the admin row with id 1 is checked; without that row none of these rules is applied.
    if (q.exec(QStringLiteral("SELECT XG, PXG, QLT, LOW, HIGH FROM admin WHERE id = 1")) && q.next()) {
        // Columns 0 and 1 are XG and PXG, both decimal counts from 0 to 10.
        for (int i : {0, 1})
            if (q.value(i).toInt() < 0 || q.value(i).toInt() > 10)
                problems << QStringLiteral("admin.%1 = %2: decimals must be 0 to 10")
                                .arg(i == 0 ? QStringLiteral("XG") : QStringLiteral("PXG"))
                                .arg(q.value(i).toInt());
        if (q.value(2).toInt() < 0)
            problems << QStringLiteral("admin.QLT = %1: cannot drop a negative number of scores").arg(q.value(2).toInt());
        if (q.value(3).toInt() > q.value(4).toInt())
            problems << QStringLiteral("admin.LOW %1 is above admin.HIGH %2").arg(q.value(3).toInt()).arg(q.value(4).toInt());
    }
    // Each judge's and each audience member's score column.
    const QStringList judgeColumns = ContestDatabase::existingColumns(db, QStringLiteral("XS_BSXM"));
    if (q.exec(QStringLiteral("SELECT DISTINCT BH FROM PingWei WHERE BH IS NOT NULL ORDER BY BH")))
        while (q.next())
            if (q.value(0).toInt() > 0 && !judgeColumns.contains(q.value(0).toString()))
                problems << QStringLiteral("XS_BSXM has no column for judge %1").arg(q.value(0).toInt());
    const QStringList audienceColumns = ContestDatabase::existingColumns(db, QStringLiteral("TP_BSXM"));
    if (q.exec(QStringLiteral("SELECT DISTINCT bh FROM gz WHERE bh IS NOT NULL ORDER BY bh")))
        while (q.next())
            if (q.value(0).toInt() > 0 && !audienceColumns.contains(q.value(0).toString()))
                problems << QStringLiteral("TP_BSXM has no column for audience member %1").arg(q.value(0).toInt());
    return problems;
}

// A NULL counts as not finite.
bool finite(const QVariant &v) { return !v.isNull() && std::isfinite(v.toDouble()); }

// Seventeen significant digits show values that differ only in the last places.
QString number(const QVariant &v) { return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toDouble(), 'g', 17); }

// What PRAGMA integrity_check finds (at most ten lines of it).
QStringList integrityProblems(QSqlDatabase db)
{
    QStringList problems;
    // The thorough page check is asked for at most ten lines, so a badly damaged file still gives
    // a short report.
    for (const QString &line : ContestDatabase::pageProblems(db, ContestDatabase::PageCheck::Thorough, 10))
        problems << QStringLiteral("integrity check: %1").arg(line);
    return problems;
}

// The score sheet agrees with itself: values finite, one final-score row per
// contestant, and each FenShu (and its final-score row) equal to the total
// of the score sheet.
QStringList scoreProblems(QSqlDatabase db)
{
    QStringList problems;
    // Without readable scoring settings no total can be computed, so this is the only problem
    // reported.
    const std::optional<ScoreSettings> settings = ScoreSettings::fromAdminRow(db);
    if (!settings) {
        problems << QStringLiteral("cannot read the scoring settings of the admin row");
        return problems;
    }
    const ScoreBook book(db, *settings);
    const QString finalItem = finalScoreItemName();
    QSqlQuery rows(db);
    // FS and JJF must be finite on every row; a NULL is reported as "NULL".
    if (rows.exec(QStringLiteral("SELECT bh1, name, bsxm, FS, JJF FROM XS_BSXM ORDER BY bh1, bh2"))) {
        while (rows.next())
            for (int i : {3, 4})
                if (!finite(rows.value(i)))
                    problems << QStringLiteral("score sheet, contestant %1, %2: %3 is %4")
                                    .arg(rows.value(0).toString(), rows.value(2).toString(),
                                         i == 3 ? QStringLiteral("FS") : QStringLiteral("JJF"), number(rows.value(i)));
    } else {
        problems << QStringLiteral("cannot read the score sheet: %1").arg(rows.lastError().text());
        return problems;
    }
    QSqlQuery groups(db);
    if (!groups.exec(QStringLiteral("SELECT groupno, groupname, FenShu, jbscore FROM groupname ORDER BY groupno"))) {
        problems << QStringLiteral("cannot read the contestants: %1").arg(groups.lastError().text());
        return problems;
    }
    while (groups.next()) {
        const int groupNo = groups.value(0).toInt();
        const QString who = QStringLiteral("contestant %1 (%2)").arg(groupNo).arg(groups.value(1).toString());
        const QVariant fenShu = groups.value(2);
        if (!finite(fenShu))
            problems << QStringLiteral("%1: FenShu is %2").arg(who, number(fenShu));
        // jbscore may be NULL, but a value that is set must be finite.
        if (!groups.value(3).isNull() && !finite(groups.value(3)))
            problems << QStringLiteral("%1: jbscore is %2").arg(who, number(groups.value(3)));
        QSqlQuery finalRows(db);
        // Each contestant needs exactly one row whose bsxm is the final-score item; zero or two
        // and more rows are reported.
        finalRows.prepare(QStringLiteral("SELECT FS FROM XS_BSXM WHERE bh1 = ? AND bsxm = ?"));
        finalRows.addBindValue(groupNo);
        finalRows.addBindValue(finalItem);
        QList<QVariant> finals;
        if (finalRows.exec())
            while (finalRows.next())
                finals << finalRows.value(0);
        if (finals.size() != 1)
            problems << QStringLiteral("%1: %2 final-score rows (%3), expected 1").arg(who).arg(finals.size()).arg(finalItem);
        bool ok = false;
        // When the total cannot be computed, the comparisons for this contestant are skipped.
        const double total = book.CalcGroupTotal(groupNo, &ok);
        if (!ok) {
            problems << QStringLiteral("%1: cannot compute the total: %2").arg(who, book.lastError());
            continue;
        }
        auto same = [total](const QVariant &v) {
            // Relative tolerance of 1e-6 with a floor of 1: a total of 250 allows 0.00025, a total
            // of 0.5 allows 0.000001.
            return finite(v) && std::abs(v.toDouble() - total) <= 1e-6 * std::max(1.0, std::abs(total));
        };
        // A FenShu that is not finite was already reported above and is not compared again.
        if (finite(fenShu) && !same(fenShu))
            problems << QStringLiteral("%1: FenShu %2 differs from the score sheet's total %3")
                            .arg(who, number(fenShu), number(total));
        if (finals.size() == 1 && finite(finals.first()) && !same(finals.first()))
            problems << QStringLiteral("%1: final-score row %2 differs from the score sheet's total %3")
                            .arg(who, number(finals.first()), number(total));
    }
    return problems;
}

// Media files the contest names that the folder lacks: the questions'
// attached files (kind "1"-"4") and the rounds' presentations.
QStringList mediaProblems(QSqlDatabase db, const ProgramFolder &folder)
{
    QStringList problems;
    QSqlQuery q(db);
    // The rows are read once in order, so a forward-only query is enough.
    q.setForwardOnly(true);
    // Only questions with a non-blank file and tss 1 to 4 are checked; a NULL tss counts as '0'
    // and is skipped.
    if (!q.exec(QStringLiteral("SELECT tx, stno, wenjian FROM question WHERE TRIM(COALESCE(wenjian, '')) <> '' "
                               "AND TRIM(COALESCE(tss, '0')) IN ('1', '2', '3', '4') ORDER BY tx, stno"))) {
        problems << QStringLiteral("cannot read the questions' media files: %1").arg(q.lastError().text());
        return problems;
    }
    while (q.next()) {
        const QString stored = q.value(2).toString().trimmed();
        if (!folder.fileExists(stored))
            problems << QStringLiteral("missing media file of question %1 of round %2: %3")
                            .arg(q.value(1).toString(), q.value(0).toString(), stored);
    }
    if (!q.exec(QStringLiteral("SELECT sttx, ppt FROM sttx WHERE TRIM(COALESCE(ppt, '')) <> '' ORDER BY txno"))) {
        problems << QStringLiteral("cannot read the rounds' presentations: %1").arg(q.lastError().text());
        return problems;
    }
    while (q.next()) {
        const QString stored = q.value(1).toString().trimmed();
        if (!folder.fileExists(stored))
            problems << QStringLiteral("missing presentation of round %1: %2").arg(q.value(0).toString(), stored);
    }
    return problems;
}

// The contest database's problems; `file` exists.
QStringList databaseProblems(const QString &file, const ProgramFolder &folder)
{
    const QString path = QDir::toNativeSeparators(file);
    // An empty file or a path that is not a regular file gives this one problem, and nothing is
    // opened.
    if (QFileInfo(file).size() == 0 || !QFileInfo(file).isFile())
        return {QStringLiteral("not a contest database: %1 (%2)")
                    .arg(path, QFileInfo(file).isFile() ? QStringLiteral("empty file") : QStringLiteral("not a file"))};
    QStringList problems;
    // Closes the connection on every return below.
    Connection connection;
    // Opened as it is: a check neither migrates nor repairs. The write
    // probe takes the write lock and gives it back without writing.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(file);
    if (!db.open())
        return {QStringLiteral("cannot open %1 (%2)").arg(path, db.lastError().text())};
    auto report = [&](const ContestDatabase::OpenReport &r) { return ContestDatabase::describe(file, r); };
    QSqlQuery probe(db);
    // A locked file is waited on for up to 1000 ms before the first read fails.
    probe.exec(QStringLiteral("PRAGMA busy_timeout=1000"));
    // The first real read tells whether SQLite can use the file at all.
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
        // Locked and read-only files are said so; only a file SQLite does
        // not know is "not a contest database".
        ContestDatabase::OpenReport r {ContestDatabase::stateOfError(probe.lastError()), probe.lastError().text()};
        return {report(r)};
    }
    // Looks for the sttx table whatever the letter case.
    const bool contestTables
        = probe.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sttx' COLLATE NOCASE")) && probe.next();
    // Without a recorded schema version and without sttx the file is an SQLite database but no
    // contest; it gets this one problem.
    if (ContestDatabase::schemaVersion(db) == 0 && !contestTables)
        return {report({ContestDatabase::State::NotContest, QStringLiteral("no contest tables")})};
    // The integrity check runs before any content check.
    problems << integrityProblems(db);
    ContestDatabase::OpenReport write;
    if (!ContestDatabase::probeWrite(db, &write))
        problems << report(write);
    // Set after the write probe, which needs the write lock; from here on no check can change the
    // file.
    probe.exec(QStringLiteral("PRAGMA query_only = 1"));
    const QStringList schema = ContestDatabase::check(db);
    problems << schema;
    bool layoutTables = true;
    for (const char *table : {"admin", "JMGL", "SX", "BJ", "FName", "CaiDan"})
        layoutTables = layoutTables && !schema.contains(QStringLiteral("missing table: %1").arg(QLatin1String(table)));
    if (layoutTables)
        problems << shippedRowProblems(db);
    // Content, score, media and risk-layout checks run only when the schema check found nothing.
    if (schema.isEmpty())
        problems << contentProblems(db) << scoreProblems(db) << mediaProblems(db, folder)
                 << riskLayoutProblems(readRiskLayout(Settings(folder)), roundsOfCategory(db, RoundCategory::Risk));
    return problems;
}

int check(const QStringList &args, Output &output, const Command &self)
{
    // Exactly one argument, the folder.
    if (args.size() != 1)
        return usageError(self, output);
    const ProgramFolder folder(args.first());
    const QString file = folder.databaseFile();
    QStringList problems;
    // A missing database is one problem; the settings file is still checked after it.
    if (!QFileInfo::exists(file))
        problems << QStringLiteral("no contest database at %1 (quizstage-admin new-contest makes one)")
                        .arg(QDir::toNativeSeparators(file));
    else
        problems << databaseProblems(file, folder);
    const QString settings = folder.settingsFile();
    // A missing settings file is not reported; one that exists but cannot be read is.
    if (QFileInfo::exists(settings)) {
        IniFile ini;
        if (!ini.load(settings))
            problems << QStringLiteral("cannot read %1").arg(QDir::toNativeSeparators(settings));
        else
            for (const QString &p : settingsProblems(ini))
                problems << QStringLiteral("Res.ini ") + p;
    }
    for (const QString &p : problems)
        output.out << escapedForTerminal(p) << '\n';
    // Any problem gives the failure exit; "ok" is printed only when there are none.
    if (!problems.isEmpty())
        return kExitFailed;
    output.out << "ok\n";
    return kExitOk;
}

} // namespace

void registerContestCommands(CommandTable &table)
{
    Command create {QStringLiteral("new-contest"),
                    QStringLiteral("DIR [--demo]"),
                    QStringLiteral("new contest database with the shipped rows (and the demo contest) and Res.ini in DIR"),
                    {}};
    // As with check below, the lambda holds a copy made before run was set, used only for the
    // usage text.
    create.run = [create](const QStringList &args, Output &output) { return newContest(args, output, create); };
    table.add(create);

    Command checkCommand {
        QStringLiteral("check"),
        QStringLiteral("DIR"),
        QStringLiteral("problems of the contest database, its media files and the settings file, one per line; \"ok\" when none"),
        {}};
    checkCommand.run = [checkCommand](const QStringList &args, Output &output) { return check(args, output, checkCommand); };
    table.add(checkCommand);
}

} // namespace qs::admin
