#pragma once
// Headless Chromium for the web pages' tests: a page's DOM after its scripts
// ran, and a screenshot (kept in QS_VENUE_SHOTS=DIR when set, for a look).
// Chromium runs while this thread's event loop keeps turning, so a service
// on this thread answers it.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QSize>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace qs::test {

class Chromium
{
public:
    Chromium()
        : m_program(QStandardPaths::findExecutable(QStringLiteral("chromium")))
    {
    }
    bool available() const { return !m_program.isEmpty(); }

    // The page's DOM once its scripts have read the state.
    QString dom(const QString &url) { return QString::fromUtf8(run({QStringLiteral("--dump-dom"), url})); }
    // A screenshot of the page at `size`; transparent where the page is.
    QImage screenshot(const QString &url, const QSize &size, const QString &keepAs)
    {
        const QString file = m_profile.filePath(keepAs);
        run({QStringLiteral("--screenshot=%1").arg(file),
             QStringLiteral("--window-size=%1,%2").arg(size.width()).arg(size.height()),
             QStringLiteral("--default-background-color=00000000"), QStringLiteral("--hide-scrollbars"), url});
        QImage image(file);
        const QString keep = qEnvironmentVariable("QS_VENUE_SHOTS");
        if (!keep.isEmpty() && !image.isNull()) {
            QDir().mkpath(keep);
            image.save(QDir(keep).filePath(keepAs));
        }
        return image;
    }

private:
    // Runs Chromium while this thread's event loop keeps serving it.
    QByteArray run(QStringList args)
    {
        args.prepend(QStringLiteral("--virtual-time-budget=4000"));
        args.prepend(QStringLiteral("--user-data-dir=%1").arg(m_profile.filePath(QStringLiteral("profile"))));
        args = QStringList {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                            QStringLiteral("--no-first-run"), QStringLiteral("--disable-dev-shm-usage")}
            + args;
        QProcess process;
        process.setProgram(m_program);
        process.setArguments(args);
        process.start();
        QSignalSpy finished(&process, &QProcess::finished);
        if (!finished.wait(90'000)) {
            process.kill();
            process.waitForFinished();
        }
        return process.readAllStandardOutput();
    }

    QString m_program;
    QTemporaryDir m_profile;
};

} // namespace qs::test
