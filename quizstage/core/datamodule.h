#pragma once
// The data module: the one database connection and the shared state every
// screen reads (settings of the buzzers and sounds, the admin row's scoring
// settings, the round being played). The program creates one, `DM`; tests
// create their own on a temporary program folder.
#include "dialogs.h"
#include "programfolder.h"
#include "records.h"
#include "settings.h"
#include "stagebulletin.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

class TDM
{
public:
    // Does not open anything yet; DataModuleCreate does.
    TDM(const ProgramFolder &folder, Dialogs &dialogs, const QString &connectionName = QStringLiteral("qzbank"));
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // Opens the database, reads the admin row and the settings. Returns
    // false after telling the operator "数据库连接错误，请确定数据库是否存在！"
    // when the database is missing or unusable, followed by what is wrong
    // (missing, damaged, not a contest database, ...), the file's path and
    // the remedy; such a file is left as it is. A contest that cannot be
    // saved to (read-only, locked) is said so, and opens read-only only when
    // the operator agrees, and so is one whose pages fail the quick check.
    // The settings are read anyway.
    bool DataModuleCreate();
    // True when the operator chose a show that saves nothing.
    bool isReadOnly() const { return m_readOnly; }
    // Extra connect options of the database driver (tests open a file
    // read-only with "QSQLITE_OPEN_READONLY", as a write-protected file is).
    void setConnectOptions(const QString &options) { m_connectOptions = options; }
    // Whether the pages are checked at open (off for a scratch copy just
    // made through SQLite).
    void setPageCheck(bool on) { m_checkPages = on; }
    // Reads the admin row again (after the back office closes).
    bool ReloadAdminSettings();
    // One trimmed settings string.
    QString ReadIniStr(const QString &section, const QString &key, const QString &defaultValue) const;
    // Fills ShengYin; a value that does not convert shows
    // "读取基本设置-功能设置失败！" and leaves that key and the ones after it
    // as they were. Returns false then.
    bool ReadFunctionSettings();
    void ReadMenuButtonStyle();

    QSqlDatabase db() const;
    bool isOpen() const;
    const ProgramFolder &folder() const { return m_folder; }
    Settings settings() const { return Settings(m_folder); }
    Dialogs &dialogs() const { return m_dialogs; }
    // What the stage shows now, for listeners outside the stage.
    StageBulletin &bulletin() { return m_bulletin; }

    // Shared state.
    QString ExePath;
    TShengYin ShengYin;
    TShuXing MenuButtonStyle;
    stred CurrentRound;
    TGNMK CurrentFunction;
    int RulesShown = 0;
    QString TimerStart;
    QString CountdownReset;
    quint8 DrawDone = 0;
    quint8 QuestionPlaying = 0;
    int BuzzPhase = 0;
    QString AdminCom;
    QString ScoreFormat = QStringLiteral("0.00");
    QString JudgeScoreFormat = QStringLiteral("0.000");
    int DropCount = 0;
    int DecimalsScore = 2;
    int DecimalsJudge = 3;
    float ScoreLow = 0;
    float ScoreHigh = 0;
    int ScoringMode = 0;
    int AllAnswer = 0;
    quint8 RandomOrder = 0;
    quint8 TitleHit = 0;
    QString TitleMode;

private:
    ProgramFolder m_folder;
    Dialogs &m_dialogs;
    QString m_connectionName;
    QString m_connectOptions;
    bool m_checkPages = true;
    bool m_readOnly = false;
    StageBulletin m_bulletin;
};

// The program's data module, set by the program entry. Screens receive the
// data module they work with; this pointer is for the few places that reach
// it from callbacks.
extern TDM *DM;

} // namespace qs
