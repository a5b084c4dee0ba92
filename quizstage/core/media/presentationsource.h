#pragma once
// Turns a presentation file into a PDF the viewer can render: a ".pdf" as it
// is; ".ppt", ".pptx" and ".odp" converted with LibreOffice headless
// ("soffice --headless --convert-to pdf") in the background. A converted
// file is kept in the cache folder under the SHA-1 of the presentation's
// contents, so the next showing of the same file opens at once and an edited
// file converts anew. Nothing here blocks the caller: hashing and storing the
// converted file (writeWholeFile) run on a worker thread, the converter in its
// own process.
#include <QObject>
#include <QPointer>
#include <QString>

class QProcess;
class QTemporaryDir;
class QTimer;

namespace qs {

class PresentationSource : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Hashing, Converting, Ready, Failed, Cancelled };
    Q_ENUM(State)

    explicit PresentationSource(QObject *parent = nullptr);
    ~PresentationSource() override;

    // ".ppt", ".pptx", ".odp" (any case).
    static bool needsConversion(const QString &file);
    // Those and ".pdf".
    static bool isPresentationFile(const QString &file);
    // The LibreOffice program: $QS_SOFFICE when set, else "soffice" or
    // "libreoffice" on the search path; empty when none is installed.
    static QString findConverter();

    void setCacheFolder(const QString &folder) { m_cacheFolder = folder; }
    QString cacheFolder() const { return m_cacheFolder; }
    // Overrides findConverter() (tests, or a converter in an odd place).
    void setConverterProgram(const QString &program) { m_program = program; }
    // A conversion taking longer is stopped and counts as failed.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Starts opening `file` (a local path). Ends with ready() or failed(),
    // unless cancelled; a second open() drops the first.
    void open(const QString &file);
    // Stops a conversion in progress. True when something was stopped.
    bool cancel();

    State state() const { return m_state; }
    bool isBusy() const { return m_state == State::Hashing || m_state == State::Converting; }
    QString file() const { return m_file; }
    QString pdfFile() const { return m_pdf; }
    QString errorString() const { return m_error; }
    // The last open failed because no LibreOffice could be run (none
    // installed, or the program named would not start).
    bool converterMissing() const { return m_converterMissing; }

signals:
    void ready(const QString &pdfFile);
    void failed(const QString &reason);
    void busyChanged(bool busy);

private:
    void setState(State state);
    void fail(const QString &reason);
    void hashed(quint64 token, const QString &hash);
    void startConversion(const QString &cacheFile);
    void conversionFinished(quint64 token, int exitCode, bool crashed);
    void conversionStored(quint64 token, const QString &error);
    void stopProcess();
    QString writableCacheFolder() const;

    QString m_cacheFolder;
    QString m_program;
    int m_timeoutMs = 180000;
    State m_state = State::Idle;
    QString m_file;
    QString m_pdf;
    QString m_error;
    QString m_target;
    bool m_converterMissing = false;
    quint64 m_token = 0;
    QPointer<QProcess> m_process;
    QTemporaryDir *m_workDir = nullptr;
    QTimer *m_timeout = nullptr;
};

} // namespace qs
