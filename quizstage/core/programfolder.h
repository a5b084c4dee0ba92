#pragma once
// The program folder (ExePath): where Res/, images/, sound/, button/ and
// ports/ live. Paths the contest data stores are Windows paths; they resolve
// here, with file names compared without regard to case.
#include <QString>
#include <QStringList>

namespace qs {

class ProgramFolder
{
public:
    // The default install folder the stored defaults name.
    static QString defaultInstallFolder();

    ProgramFolder() = default;
    explicit ProgramFolder(const QString &root);

    // Folder of the running program, unless "--home DIR" is among the
    // arguments or QS_HOME is set.
    static ProgramFolder fromApplication(const QStringList &arguments);

    // ExePath: absolute, with a trailing '/'.
    QString exePath() const { return m_root; }
    bool isValid() const { return !m_root.isEmpty(); }

    // Resolves a stored path to a local one. Relative paths ("Res\\Sound\\x.wav")
    // and Windows paths ("C:\\Program Files\\Velmora知识竞赛系统\\sound\\x.wav",
    // "D:\\show\\x.jpg") are rebased on the program folder; each component is
    // matched case-insensitively against what exists. A POSIX absolute path is
    // looked up as it is, then case-insensitively. When nothing exists the
    // plain rebased path is returned.
    QString resolve(const QString &storedPath) const;
    // True when the stored path names an existing regular file.
    bool fileExists(const QString &storedPath) const;
    // Shorthand: the program folder's file `relative` ("Res\\images\\主界面.jpg").
    QString file(const QString &relative) const { return resolve(relative); }

    QString databaseFile() const; // Res/database/qzbank.db
    QString settingsFile() const; // Res/other/Res.ini
    QString logFolder() const;    // Res/logs (the show logs)

private:
    QString m_root;
};

// Case-insensitive lookup of `relative` ('/'-separated) below `base`;
// returns the existing path or an empty string.
QString findCaseInsensitive(const QString &base, const QString &relative);

} // namespace qs
