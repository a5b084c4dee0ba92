/*
 * Turns a presentation into a PDF path through a chain of asynchronous steps. open() takes a PDF
 * directly or starts hashing on a worker thread; hashed() reuses a cached PDF named by that hash
 * or calls startConversion(); conversionFinished() copies the produced PDF into the cache on
 * another worker; and conversionStored() reports ready. Each step carries the token current when
 * it began and is ignored once open() or cancel() has moved m_token on, or the state has left the
 * expected phase. fail() is the common exit for errors, and stopProcess() ends a running converter
 * and removes its temporary folder.
 */
#include "presentationsource.h"

#include "core/logcategories.h"
#include "core/wholefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace qs {

namespace {

QString suffixOf(const QString &file) { return QFileInfo(file).suffix().toLower(); }

// SHA-1 of the file's contents, hex; empty when it cannot be read.
QString hashOfFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // addData fails on a read error partway through the file, so a partly read file yields no hash
    // rather than a wrong one.
    if (!hash.addData(&f))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool folderWritable(const QString &folder)
{
    // mkpath also succeeds when the folder already exists, so this both creates the folder and
    // tests it.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace

PresentationSource::PresentationSource(QObject *parent)
    : QObject(parent)
{
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    // The converter is killed before fail() so that its finished signal, already disconnected by
    // stopProcess, cannot report a second outcome.
    connect(m_timeout, &QTimer::timeout, this, [this] {
        stopProcess();
        fail(QStringLiteral("conversion timed out"));
    });
}

// Only the converter process needs stopping here: a hashing or copying worker still running
// captures copies and shared pointers, not this object, and its finished connection goes away with
// the object.
PresentationSource::~PresentationSource() { stopProcess(); }

bool PresentationSource::needsConversion(const QString &file)
{
    const QString s = suffixOf(file);
    return s == QLatin1String("ppt") || s == QLatin1String("pptx") || s == QLatin1String("odp");
}

bool PresentationSource::isPresentationFile(const QString &file)
{
    return needsConversion(file) || suffixOf(file) == QLatin1String("pdf");
}

QString PresentationSource::findConverter()
{
    const QString env = qEnvironmentVariable("QS_SOFFICE");
    if (!env.isEmpty())
        return QFileInfo(env).isExecutable() ? env : QString();
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

void PresentationSource::setState(State state)
{
    const bool wasBusy = isBusy();
    m_state = state;
    // Only a change between busy (Hashing or Converting) and not busy is signalled; Hashing to
    // Converting emits nothing.
    if (wasBusy != isBusy())
        emit busyChanged(isBusy());
}

void PresentationSource::fail(const QString &reason)
{
    qCWarning(lcMedia, "slides cannot be shown: %s", qPrintable(reason));
    m_error = reason;
    m_timeout->stop();
    setState(State::Failed);
    emit failed(reason);
}

QString PresentationSource::writableCacheFolder() const
{
    if (folderWritable(m_cacheFolder))
        return m_cacheFolder;
    // Used when the configured folder is empty or cannot be created or written to; if neither
    // folder works, the result is empty and hashed() fails.
    const QString fallback = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                 .filePath(QStringLiteral("quizstage-presentations"));
    return folderWritable(fallback) ? fallback : QString();
}

void PresentationSource::open(const QString &file)
{
    stopProcess();
    // Bumping the token makes any hash or conversion still in flight from an earlier open() drop
    // its result when it arrives.
    ++m_token;
    m_file = file;
    m_pdf.clear();
    m_error.clear();
    m_target.clear();
    m_converterMissing = false;
    m_timeout->stop();
    const QFileInfo info(file);
    if (!info.isFile()) {
        fail(QStringLiteral("file not found: %1").arg(file));
        return;
    }
    if (suffixOf(file) == QLatin1String("pdf")) {
        m_pdf = info.absoluteFilePath();
        setState(State::Ready);
        // A PDF is ready at once, so ready() is emitted before open() returns.
        emit ready(m_pdf);
        return;
    }
    if (!needsConversion(file)) {
        fail(QStringLiteral("not a presentation: %1").arg(file));
        return;
    }
    setState(State::Hashing);
    // Hash on a worker thread: a large presentation must not stall the stage.
    const quint64 token = m_token;
    // The shared string outlives whichever side finishes last: the worker writes it, and the
    // finished handler, queued to this object's thread, reads it after the thread has ended.
    auto result = std::make_shared<QString>();
    QThread *worker = QThread::create([file, result] { *result = hashOfFile(file); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, token, result] { hashed(token, *result); });
    worker->start();
}

void PresentationSource::hashed(quint64 token, const QString &hash)
{
    if (token != m_token || m_state != State::Hashing)
        return;
    if (hash.isEmpty()) {
        fail(QStringLiteral("cannot read %1").arg(m_file));
        return;
    }
    const QString folder = writableCacheFolder();
    if (folder.isEmpty()) {
        fail(QStringLiteral("no writable cache folder"));
        return;
    }
    const QString cached = QDir(folder).filePath(hash + QStringLiteral(".pdf"));
    // An empty cache file is not trusted and is converted again.
    if (QFileInfo(cached).isFile() && QFileInfo(cached).size() > 0) {
        m_pdf = cached;
        setState(State::Ready);
        emit ready(m_pdf);
        return;
    }
    startConversion(cached);
}

void PresentationSource::startConversion(const QString &cacheFile)
{
    const QString program = m_program.isEmpty() ? findConverter() : m_program;
    if (program.isEmpty()) {
        m_converterMissing = true;
        fail(QStringLiteral("LibreOffice (soffice) is not installed"));
        return;
    }
    m_target = cacheFile;
    // Deleting the previous QTemporaryDir removes that folder from disk before a fresh one is made
    // for this run.
    delete m_workDir;
    m_workDir = new QTemporaryDir();
    if (!m_workDir->isValid()) {
        fail(QStringLiteral("no temporary folder"));
        return;
    }
    QDir(m_workDir->path()).mkpath(QStringLiteral("out"));
    // A private profile: a LibreOffice the operator has open would otherwise
    // take the job over and the conversion would return without a file.
    const QString profile = QUrl::fromLocalFile(QDir(m_workDir->path()).filePath(QStringLiteral("profile"))).toString();
    const QStringList args {QStringLiteral("-env:UserInstallation=") + profile,
                            QStringLiteral("--headless"),
                            QStringLiteral("--norestore"),
                            QStringLiteral("--convert-to"),
                            QStringLiteral("pdf"),
                            QStringLiteral("--outdir"),
                            QDir(m_workDir->path()).filePath(QStringLiteral("out")),
                            QFileInfo(m_file).absoluteFilePath()};
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    m_process = process;
    const quint64 token = m_token;
    // The process deletes itself later whatever the outcome; conversionFinished then checks the
    // token and state.
    connect(process, &QProcess::finished, this, [this, token, process](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        conversionFinished(token, exitCode, status == QProcess::CrashExit);
    });
    connect(process, &QProcess::errorOccurred, this, [this, token, process](QProcess::ProcessError error) {
        // Other errors, a crash among them, are still followed by finished and handled there; only
        // a failure to start never reaches finished.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        if (token == m_token && m_state == State::Converting) {
            m_converterMissing = true;
            fail(QStringLiteral("cannot start %1").arg(process->program()));
        }
    });
    setState(State::Converting);
    // The timeout starts before the process so that a converter which hangs while starting is also
    // stopped.
    m_timeout->start(m_timeoutMs);
    process->start(program, args);
}

void PresentationSource::conversionFinished(quint64 token, int exitCode, bool crashed)
{
    if (token != m_token || m_state != State::Converting)
        return;
    m_timeout->stop();
    const QDir out(QDir(m_workDir->path()).filePath(QStringLiteral("out")));
    // The output file is named after the input, so any PDF in the private out folder is taken; a
    // zero exit with no file there still fails.
    const QStringList pdfs = out.entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files);
    if (crashed || exitCode != 0 || pdfs.isEmpty()) {
        fail(QStringLiteral("conversion failed (exit %1)").arg(exitCode));
        return;
    }
    // Into the cache on a worker thread: a large PDF written and flushed
    // must not stall the stage.
    const QString produced = out.filePath(pdfs.first());
    const QString target = m_target;
    auto error = std::make_shared<QString>();
    // The state stays Converting while the copy runs, so the source still counts as busy and
    // cancel() still applies, even though the timeout has stopped.
    QThread *worker = QThread::create([produced, target, error] { copyWholeFile(produced, target, error.get()); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, token, error] { conversionStored(token, *error); });
    worker->start();
}

void PresentationSource::conversionStored(quint64 token, const QString &error)
{
    if (token != m_token || m_state != State::Converting)
        return;
    // An empty error string is the copy's success.
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    // Removing the work folder deletes the converter's own PDF and the private profile; the cache
    // copy remains.
    delete m_workDir;
    m_workDir = nullptr;
    m_pdf = m_target;
    setState(State::Ready);
    emit ready(m_pdf);
}

void PresentationSource::stopProcess()
{
    if (m_process) {
        QProcess *p = m_process;
        // The pointer is cleared and the process disconnected before the kill, so its finished and
        // error signals never reach conversionFinished or fail(). The wait is bounded at two
        // seconds.
        m_process = nullptr;
        p->disconnect(this);
        p->kill();
        p->waitForFinished(2000);
        p->deleteLater();
    }
    delete m_workDir;
    m_workDir = nullptr;
}

bool PresentationSource::cancel()
{
    // Ready, Failed, Idle and Cancelled are not busy, so nothing is stopped and the state is kept.
    if (!isBusy())
        return false;
    ++m_token; // a hash still running is ignored when it ends
    m_timeout->stop();
    stopProcess();
    // Leaving a busy state emits busyChanged(false); neither ready() nor failed() follows a
    // cancel.
    setState(State::Cancelled);
    return true;
}

} // namespace qs
