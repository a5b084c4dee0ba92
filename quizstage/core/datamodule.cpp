/*
 * Implements the data module: it opens the contest database through ContestDatabase, copies the
 * admin row's scoring settings into the shared fields, and loads the buzzer, sound and menu-button
 * settings from the settings file, falling back to catalogue defaults. DataModuleCreate is the
 * entry point. It opens the database, offering a read-only reopen when the operator agrees, and
 * then reloads the admin row. It reads the menu button style and the function settings whether or
 * not the database opened. Every problem reaches the operator through the Dialogs object given at
 * construction, and databaseProblem turns an OpenReport into the text of the message.
 */
#include "datamodule.h"

#include "contestdb.h"
#include "numbers.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

namespace qs {

// Stays null until the program entry points it at its data module; tests construct their own TDM
// and need not set it.
TDM *DM = nullptr;

namespace {
// Opens every warning DataModuleCreate shows for a failed open; the specific problem text, when
// there is one, follows on a new line.
const QString kDatabaseError = QStringLiteral("数据库连接错误，请确定数据库是否存在！");
const QString kFunctionSettingsError = QStringLiteral("读取基本设置-功能设置失败！");
const QString kIniReadError = QStringLiteral("读取起始界面设置失败！");

// What is wrong with the contest database, where it is and what to do.
QString databaseProblem(const QString &file, const ContestDatabase::OpenReport &report)
{
    using State = ContestDatabase::State;
    // Native separators, so the path reads the way the operator sees it in the platform's file
    // manager.
    const QString path = QDir::toNativeSeparators(file);
    // Our own causes in the operator's words; the engine's stay as they are.
    QString detail = report.detail;
    // Only the exact detail strings produced by the program's own checks are translated. The
    // prefix "missing tables: " is 16 characters, so mid(16) keeps just the list: "missing tables:
    // jp, TP_SZ" keeps "jp, TP_SZ" after the translated prefix.
    if (detail == QLatin1String("empty file"))
        detail = QStringLiteral("空文件");
    else if (detail == QLatin1String("not a file"))
        detail = QStringLiteral("不是文件");
    else if (detail == QLatin1String("no contest tables"))
        detail = QStringLiteral("没有竞赛数据表");
    else if (detail.startsWith(QLatin1String("missing tables: ")))
        detail = QStringLiteral("缺少数据表：") + detail.mid(16);
    // An empty detail adds no parentheses, so the message runs straight from the path to the
    // newline.
    const QString cause = detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(detail);
    switch (report.state) {
    // Ok yields an empty string, and callers test isEmpty to decide whether to append the problem
    // at all.
    case State::Ok:
        return QString();
    case State::Missing:
        return QStringLiteral("找不到竞赛数据库：%1\n请用 quizstage-admin new-contest 建立竞赛。").arg(path);
    case State::NotContest:
        return QStringLiteral("此文件不是竞赛数据库：%1%2\n程序没有改动它。请换回竞赛数据库，或移走此文件后用 "
                              "quizstage-admin new-contest 建立竞赛。")
            .arg(path, cause);
    case State::Damaged:
        return QStringLiteral("竞赛数据库已损坏：%1%2\n请用 quizstage-admin check 检查。").arg(path, cause);
    case State::Newer:
        return QStringLiteral("竞赛数据库由更新版本的程序写入：%1%2\n请用新版本的程序打开。").arg(path, cause);
    case State::ReadOnly:
        return QStringLiteral("竞赛数据库无法写入（只读）：%1%2\n分数将无法保存。").arg(path, cause);
    case State::Locked:
        return QStringLiteral("竞赛数据库被其他程序占用：%1%2\n分数将无法保存。").arg(path, cause);
    // Failed leaves the switch and takes the generic message below; so does any state value not
    // listed.
    case State::Failed:
        break;
    }
    return QStringLiteral("无法打开竞赛数据库：%1%2\n请用 quizstage-admin check 检查。").arg(path, cause);
}

// Appended after the problem text when the operator is asked whether to go on without saving.
const QString kReadOnlyQuestion = QStringLiteral("是否以只读方式继续演示（不保存任何分数）？");
} // namespace

// Opens nothing. The Dialogs object is held by reference and must outlive the data module, while
// the folder is kept as a member copy.
TDM::TDM(const ProgramFolder &folder, Dialogs &dialogs, const QString &connectionName)
    : ExePath(folder.exePath())
    , m_folder(folder)
    , m_dialogs(dialogs)
    , m_connectionName(connectionName)
{
}

// Closes the named connection, so two data modules with different connection names do not disturb
// each other.
TDM::~TDM() { ContestDatabase::close(m_connectionName); }

// Passing false means looking up the connection never opens it; before DataModuleCreate, or after
// a failed open, the handle is invalid or closed and isOpen returns false.
QSqlDatabase TDM::db() const { return QSqlDatabase::database(m_connectionName, false); }

bool TDM::isOpen() const { return db().isOpen(); }

bool TDM::DataModuleCreate()
{
    // Per-show state is reset first, so calling DataModuleCreate again starts with no draw done
    // and not read-only.
    DrawDone = 0;
    ExePath = m_folder.exePath();
    m_readOnly = false;
    const QString file = m_folder.databaseFile();
    ContestDatabase::OpenOptions options;
    // Connect options and the page check are taken from the setters, so those must be called
    // before DataModuleCreate.
    options.connectOptions = m_connectOptions;
    options.checkPages = m_checkPages;
    ContestDatabase::OpenReport report;
    QSqlDatabase db = ContestDatabase::open(file, m_connectionName, options, &report);
    bool declined = false;
    // A read-only retry is offered only for a read-only or locked file, or for pages that failed
    // the check; Missing, NotContest, Newer, Damaged and Failed go straight to the warning.
    if (!db.isValid()
        && (report.state == ContestDatabase::State::ReadOnly || report.state == ContestDatabase::State::Locked
            || report.damagedPages)) {
        // Only the operator decides on a show whose scores are not kept.
        const QString text = databaseProblem(file, report) + QLatin1Char('\n') + kReadOnlyQuestion;
        // A second open with readOnly set overwrites the report, so any later warning describes
        // the second attempt; m_readOnly becomes true only if that attempt gave a valid
        // connection.
        if (m_dialogs.question(text) == Dialogs::Button::Yes) {
            options.readOnly = true;
            db = ContestDatabase::open(file, m_connectionName, options, &report);
            m_readOnly = db.isValid();
        } else {
            // The operator has already seen the problem in the question, so declining suppresses
            // the warning below.
            declined = true;
        }
    }
    // The admin row is read only on a valid connection, and a failed SELECT there fails the whole
    // create, as a failed open does.
    bool ok = db.isValid() && ReloadAdminSettings();
    if (!ok && !declined) {
        const QString problem = databaseProblem(file, report);
        // When the report shows no problem (the open succeeded but the admin query failed), only
        // the generic message is shown.
        m_dialogs.warning(problem.isEmpty() ? kDatabaseError : kDatabaseError + QLatin1Char('\n') + problem);
    }
    // The settings are read even after a failure, so screens still get a button style and buzzer
    // settings; ReadFunctionSettings' own result does not change the return value.
    ReadMenuButtonStyle();
    ReadFunctionSettings();
    return ok;
}

bool TDM::ReloadAdminSettings()
{
    QSqlQuery q(db());
    // Only the row with id 1 is used, and the column order here fixes the value(0)..value(6)
    // indexes below.
    if (!q.exec(QStringLiteral("SELECT com, LOW, HIGH, QLT, XG, PXG, JF_FS FROM admin WHERE id = 1")))
        return false;
    // A missing row still counts as success. Only the drop count, decimals and formats return to
    // defaults, while AdminCom, the score bounds and ScoringMode keep the values last read.
    if (!q.next()) {
        // The decimals follow the formats, so that a row deleted since the
        // last read leaves no stale count behind.
        DropCount = 0;
        DecimalsScore = 2;
        DecimalsJudge = 3;
        ScoreFormat = QStringLiteral("0.00");
        JudgeScoreFormat = QStringLiteral("0.000");
        return true;
    }
    AdminCom = q.value(0).toString();
    ScoreLow = float(q.value(1).toInt());
    ScoreHigh = float(q.value(2).toInt());
    DropCount = q.value(3).toInt();
    DecimalsScore = q.value(4).toInt();
    DecimalsJudge = q.value(5).toInt();
    ScoringMode = q.value(6).toInt();
    // The format follows the stored decimals: XG 2 gives "0.00", XG 0 gives "0.", and a negative
    // XG is clamped to 0.
    ScoreFormat = QStringLiteral("0.") + QString(qMax(0, DecimalsScore), QLatin1Char('0'));
    JudgeScoreFormat = QStringLiteral("0.") + QString(qMax(0, DecimalsJudge), QLatin1Char('0'));
    return true;
}

QString TDM::ReadIniStr(const QString &section, const QString &key, const QString &defaultValue) const
{
    // The file is loaded afresh on every call, so each read sees the current file, and an
    // unreadable file warns again on each call.
    IniFile ini;
    if (!ini.load(m_folder.settingsFile())) {
        // An unreadable file must not end a show: say so and use the default.
        m_dialogs.warning(kIniReadError);
        // The default is trimmed too, so callers always get a trimmed string whichever way the
        // value was found.
        return defaultValue.trimmed();
    }
    return ini.value(section, key, defaultValue).trimmed();
}

bool TDM::ReadFunctionSettings()
{
    IniFile ini;
    // The load result is not checked; every key is requested with its catalogue default as the
    // fallback value.
    ini.load(m_folder.settingsFile());
    // Values are trimmed unless trim is false; JS_JM_JSFS is the only key read untrimmed.
    auto str = [&](const char *section, const char *key, bool trim = true) {
        const QString s = QString::fromLatin1(section), k = QString::fromLatin1(key);
        const QString v = ini.value(s, k, Settings::catalogueDefault(s, k));
        return trim ? v.trimmed() : v;
    };
    // Strict conversion: a value that is not an integer fails the step and leaves the target as it
    // was.
    auto integer = [&](const char *section, const char *key, int &out) {
        const auto v = strToIntStrict(str(section, key));
        if (!v)
            return false;
        out = *v;
        return true;
    };
    // Never fails: anything that is not an integer counts as 1, so "abc" gives true, "0" gives
    // false and "2" gives true.
    auto boolean = [&](const char *section, const char *key, bool &out) {
        out = strToIntStrict(str(section, key)).value_or(1) != 0;
        return true;
    };
    TShengYin &s = ShengYin;
    // The steps run in this order and stop at the first failure. Only the integer steps can fail,
    // so a bad QDQ_SSCS leaves it and every later key unchanged.
    const std::function<bool()> steps[] = {
        [&] {
            s.QDQ_XH = str("QDQ", "QDQ_XH");
            return true;
        },
        [&] {
            s.QDQ_COM = str("QDQ", "QDQ_COM");
            return true;
        },
        [&] {
            s.QDQ_XS = str("QDQ", "QDQ_XS");
            return true;
        },
        [&] {
            s.QDQ_YBSY = str("QDQ", "QDQ_YBSY");
            return true;
        },
        [&] {
            s.QDQ_QDQSY = str("QDQ", "QDQ_QDQSY");
            return true;
        },
        [&] {
            s.QDQ_QDWXSY = str("QDQ", "QDQ_QDWXSY");
            return true;
        },
        [&] {
            s.QDQ_DTSJDSY = str("QDQ", "QDQ_DTSJDSY");
            return true;
        },
        [&] {
            s.QDQ_JFTSY = str("QDQ", "QDQ_JFTSY");
            return true;
        },
        [&] {
            s.QDQ_JFTSY1 = str("QDQ", "QDQ_JFTSY1");
            return true;
        },
        [&] { return integer("QDQ", "QDQ_PMCS", s.QDQ_PMCS); },
        [&] { return integer("QDQ", "QDQ_PMJG", s.QDQ_PMJG); },
        [&] { return integer("QDQ", "QDQ_SSCS", s.QDQ_SSCS); },
        [&] { return integer("QDQ", "QDQ_SSJG", s.QDQ_SSJG); },
        [&] { return integer("QDQ", "QDQ_ZSSCS", s.QDQ_ZSSCS); },
        [&] { return integer("QDQ", "QDQ_ZSSJG", s.QDQ_ZSSJG); },
        [&] { return boolean("QDQ", "QDQ_Success", s.QDQ_Success); },
        [&] { return boolean("QDQ", "QDQ_Failure", s.QDQ_Failure); },
        [&] { return integer("QDQ", "QDQ_JSPH", s.QDQ_JSPH); },
        [&] {
            s.QDQ_QDWLPD = str("QDQ", "QDQ_QDWLPD");
            return true;
        },
        [&] {
            s.QDQ_QDFS = str("QDQ", "QDQ_QDFS");
            return true;
        },
        [&] {
            s.QDQ_ZKIDH = str("QDQ", "QDQ_ZKIDH");
            return true;
        },
        [&] {
            s.JS_JM_JSFS = str("JS_JM", "JS_JM_JSFS", false);
            return true;
        },
        [&] {
            s.JS_JM_DJSTS = str("JS_JM", "JS_JM_DJSTS");
            return true;
        },
        [&] {
            s.JS_JM_DJSTSSY = str("JS_JM", "JS_JM_DJSTSSY");
            return true;
        },
        [&] {
            s.TPQ_XH = str("TP", "TPQ_XH");
            return true;
        },
        [&] {
            s.TPQ_Com = str("TP", "TPQ_Com");
            return true;
        },
    };
    // A failed step shows the warning once and stops, which the header documents as the
    // return-false case.
    for (const auto &step : steps) {
        if (!step()) {
            m_dialogs.warning(kFunctionSettingsError);
            return false;
        }
    }
    return true;
}

void TDM::ReadMenuButtonStyle()
{
    IniFile ini;
    ini.load(m_folder.settingsFile());
    // All keys come from section JB_QS, with that section's catalogue default as the fallback.
    auto str = [&](const char *key) {
        const QString k = QString::fromLatin1(key);
        return ini.value(QStringLiteral("JB_QS"), k, Settings::catalogueDefault(QStringLiteral("JB_QS"), k)).trimmed();
    };
    // Any value that is not an integer falls back to the number given: a JB_QS_CD_TOP of "abc"
    // gives 730.
    auto integer = [&](const char *key, int fallback) { return strToIntStrict(str(key)).value_or(fallback); };
    TShuXing &m = MenuButtonStyle;
    const QString picture = str("JB_QS_CDBJ");
    // The configured picture is used only when that file exists in the program folder; otherwise
    // the button image shipped in the program folder is used.
    m.Picture = m_folder.fileExists(picture) ? m_folder.resolve(picture) : m_folder.file(QStringLiteral("button/btf02.jpg"));
    m.Top = integer("JB_QS_CD_TOP", 730);
    m.ButtonWidth = integer("JB_QS_CD_K", 40);
    m.ButtonHeight = integer("JB_QS_CD_G", 25);
    m.ColGap = integer("JB_QS_CD_LJ", 10);
    m.FontName = str("JB_QS_CD_NAME");
    m.FontSize = integer("JB_QS_CD_SIZE", 15);
    m.FontColor = integer("JB_QS_CD_COLOR", 0);
    m.BoldText = str("JB_QS_CD_BOLD");
    // BoldText keeps the raw setting, and Bold holds what isBoldText makes of it.
    m.Bold = isBoldText(m.BoldText);
}

} // namespace qs
