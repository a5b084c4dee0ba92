#pragma once
// The tests' program folder: a temporary directory holding a contest
// database (schema only, or with the shipped rows, or the demo contest too),
// the settings a test writes, pictures and files it needs, and the data
// module opened over it. Every subsystem's fixtures build on this one.
#include "core/contestdb.h"
#include "core/datamodule.h"
#include "core/democontest.h"
#include "core/dialogs.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/shippedrows.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <memory>

namespace qs::test {

// Creates `root`/Res/database/qzbank.db with the shipped rows and closes it.
inline bool makeContestFolder(const QString &root)
{
    const ProgramFolder folder(root);
    QString error;
    {
        QSqlDatabase db = ContestDatabase::create(folder.databaseFile(), QStringLiteral("make-folder"), &error);
        if (!db.isValid() || !installShippedRows(db, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
    }
    ContestDatabase::close(QStringLiteral("make-folder"));
    return true;
}

// Writes Res/other/Res.ini under `root` with the given bytes.
inline bool writeSettingsFile(const QString &root, const QByteArray &bytes)
{
    const QString path = ProgramFolder(root).settingsFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs statements on the database under `root` through a connection of its own.
inline bool execOn(const QString &root, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exec-on"));
        db.setDatabaseName(ProgramFolder(root).databaseFile());
        ok = db.open();
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            if (ok && !q.exec(sql)) {
                qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("exec-on"));
    return ok;
}

class TestHome
{
public:
    enum class Rows {
        None,    // the schema only: the rows the test inserts
        Shipped, // the rows every new contest has
        Demo,    // the shipped rows and the demo contest
    };

    explicit TestHome(Rows rows = Rows::None)
    {
        QDir(dir.path()).mkpath(QStringLiteral("Res/database"));
        QDir(dir.path()).mkpath(QStringLiteral("Res/other"));
        folder = ProgramFolder(dir.path());
        const QString connection = QStringLiteral("test-home-setup");
        {
            QSqlDatabase db = ContestDatabase::create(folder.databaseFile(), connection, &error);
            ok = db.isValid();
            if (ok && rows != Rows::None)
                ok = installShippedRows(db, &error);
            if (ok && rows == Rows::Demo)
                ok = installDemoContest(db, &error);
        }
        ContestDatabase::close(connection);
        if (!ok)
            QTest::qFail(qPrintable(QStringLiteral("cannot make the test contest: ") + error), __FILE__, __LINE__);
    }
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;
    virtual ~TestHome() = default;

    QString path() const { return dir.path(); }

    // Opens the data module (after the test wrote its settings and rows);
    // `ok` is false (and the test fails) when it cannot.
    TDM &open(const QString &connection = QStringLiteral("test"))
    {
        dm = std::make_unique<TDM>(folder, dialogs, connection);
        if (!dm->DataModuleCreate()) {
            ok = false;
            QTest::qFail("cannot open the test database", __FILE__, __LINE__);
        }
        opened(*dm);
        return *dm;
    }

    // The data module's connection (open() first).
    QSqlDatabase db() const { return dm->db(); }

    // Runs a statement on the database, before or after open(); a failure
    // fails the test and is kept in lastError.
    bool exec(const QString &sql, const QVariantList &values = {})
    {
        const bool wasOpen = dm != nullptr;
        const QString name = QStringLiteral("test-home-exec");
        QSqlDatabase db = wasOpen ? dm->db() : ContestDatabase::open(folder.databaseFile(), name);
        bool done = false;
        {
            QSqlQuery q(db);
            q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            done = q.exec();
            if (!done)
                lastError = q.lastError().text();
        }
        if (!wasOpen) {
            db = QSqlDatabase();
            ContestDatabase::close(name);
        }
        if (!done)
            QTest::qFail(qPrintable(sql + QStringLiteral(": ") + lastError), __FILE__, __LINE__);
        return done;
    }

    // A value of the settings file, written now.
    void setting(const QString &section, const QString &key, const QString &value)
    {
        Settings(folder).write(section, key, value);
    }
    // The settings file's bytes, as stored.
    bool writeSettings(const QByteArray &bytes) { return writeSettingsFile(path(), bytes); }

    // A small picture of one colour under the folder; returns its path.
    QString picture(const QString &relative, QColor color = Qt::darkBlue, const char *format = "JPG")
    {
        const QString file = dir.filePath(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        image.save(file, format);
        return file;
    }

    // A file with the given content under the folder; returns its path.
    QString file(const QString &relative, const QByteArray &content = "RIFF")
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return path;
    }

    QTemporaryDir dir;
    ProgramFolder folder;
    RecordingDialogs dialogs;
    std::unique_ptr<TDM> dm;
    bool ok = false;
    QString error;
    QString lastError;

protected:
    // For fixtures that build more on an open data module.
    virtual void opened(TDM &) { }
};

} // namespace qs::test
