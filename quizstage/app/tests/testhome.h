/*
 * Builds a throwaway program folder for one test inside a temporary directory. The constructor
 * creates the contest database with only its schema and closes it again, so the test can write
 * settings and insert rows first and then call open, which builds the data module and the stage
 * context on that folder. exec goes through whichever connection is current: a short-lived "setup"
 * connection before open, the module's own after it. picture and file put files under the same
 * directory. dir is declared first because folder is built from its path, and context is declared
 * after dm, so it is destroyed before dm.
 */
#pragma once
// A program folder for one test: a fresh contest database (schema only, the
// rows the test inserts), the settings it writes, pictures it needs.
#include "core/contestdb.h"
#include "core/datamodule.h"
#include "core/ui/presenter.h"
#include "core/ui/stagecontext.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <memory>

namespace qs::test {

class TestHome
{
public:
    TestHome()
        : folder(dir.path())
    {
        QString error;
        QSqlDatabase db = ContestDatabase::create(folder.databaseFile(), QStringLiteral("setup"), &error);
        QVERIFY2(db.isValid(), qPrintable(error));
        // The local handle is released before ContestDatabase::close, so no copy of the "setup"
        // connection is still alive when it is closed.
        db = QSqlDatabase();
        ContestDatabase::close(QStringLiteral("setup"));
    }

    // Opens the data module (after the test wrote its settings and rows).
    TDM &open()
    {
        dm = std::make_unique<TDM>(folder, dialogs, QStringLiteral("test"));
        // qFatal instead of QVERIFY, because QVERIFY returns from the function and cannot be used
        // in one that returns a reference.
        if (!dm->DataModuleCreate())
            qFatal("cannot open the test database");
        context = std::make_unique<StageContext>(*dm, sound, presenter);
        return *dm;
    }

    void setting(const QString &section, const QString &key, const QString &value)
    {
        Settings(folder).write(section, key, value);
    }

    // Runs a statement on the database before or after opening it.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        // dm exists only after open, so its presence decides which connection the statement uses.
        const bool wasOpen = dm != nullptr;
        const QString name = wasOpen ? QStringLiteral("test") : QStringLiteral("setup");
        QSqlDatabase db = wasOpen ? dm->db() : ContestDatabase::open(folder.databaseFile(), name);
        {
            // The query has its own scope so that it is destroyed before the temporary connection
            // is closed below.
            QSqlQuery q(db);
            q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            // A failing statement stops the whole run and prints its SQL.
            if (!q.exec())
                qFatal("%s", qPrintable(sql));
        }
        if (!wasOpen) {
            db = QSqlDatabase();
            ContestDatabase::close(name);
        }
    }

    QString picture(const QString &relative, QColor color = Qt::darkBlue, const char *format = "JPG")
    {
        const QString file = dir.filePath(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        // A 64x48 picture filled with one colour. The result of save is not checked, and the path
        // is returned either way.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        image.save(file, format);
        return file;
    }

    QString file(const QString &relative, const QByteArray &content = "RIFF")
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // Parent folders are created first. The path is returned even when the file could not be
        // written.
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return path;
    }

    QTemporaryDir dir;
    ProgramFolder folder;
    RecordingDialogs dialogs;
    RecordingSound sound;
    RecordingPresenter presenter;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<StageContext> context;
};

} // namespace qs::test
