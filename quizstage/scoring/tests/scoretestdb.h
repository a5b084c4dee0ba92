/*
 * Gives each test its own contest database inside a fresh temporary folder. The temporary folder,
 * the connection name and the handle live and die together. SQL helpers fill groupname, sttx and
 * admin and read back single values or whole tables, and failed statements are reported as QtTest
 * failures.
 */
#pragma once
// A contest database in a temporary program folder, with helpers to fill and
// inspect the tables the score sheet uses.
#include "core/contestdb.h"
#include "core/programfolder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

namespace qs::test {

class ScoreTestDb
{
public:
    // Each instance gets its own temporary folder; a database that cannot be created aborts the
    // whole run with qFatal.
    explicit ScoreTestDb(const QString &connection = QStringLiteral("score-test"))
        : m_connection(connection)
    {
        QString error;
        m_db = ContestDatabase::create(ProgramFolder(m_dir.path()).databaseFile(), m_connection, &error);
        if (!m_db.isValid())
            qFatal("cannot create the test database: %s", qPrintable(error));
    }
    ~ScoreTestDb()
    {
        // The handle held here is released before the named connection is closed, so no copy kept
        // by this object is alive at that point.
        m_db = QSqlDatabase();
        ContestDatabase::close(m_connection);
    }

    QSqlDatabase db() const { return m_db; }
    QString dir() const { return m_dir.path(); }

    // QVERIFY2 records a failure and returns from exec only, so the calling test continues after a
    // failed statement.
    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(m_db);
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        for (const QVariant &v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']')));
    }
    // Failure and no row both give an invalid QVariant, which reads as 0 or an empty string, so
    // callers cannot tell these cases apart.
    QVariant value(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(m_db);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return QVariant();
        return q.value(0);
    }
    // Every row of a table as text, in rowid order: compares whole states.
    QStringList dump(const QString &table) const
    {
        QStringList rows;
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
            return {QStringLiteral("error: ") + q.lastError().text()};
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // ID equals the group number, and FenShu starts at 0 whatever the base score is.
    void addGroup(int groupNo, const QString &name, double baseScore = 0) const
    {
        exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, jbscore, FenShu) VALUES (?, ?, ?, ?, 0)"),
             {groupNo, groupNo, name, baseScore});
    }
    void addRound(int roundNo, const QString &name, int category = 0, double ratio = 1) const
    {
        exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb, jfb) VALUES (?, ?, ?, ?)"), {roundNo, name, category, ratio});
    }
    void setAdmin(int scoringMode, int decimals) const
    {
        // Binds in placeholder order: XG gets `decimals` and JF_FS gets `scoringMode`; PXG is
        // fixed at 3. OR REPLACE keeps a single admin row, id 1.
        exec(QStringLiteral("INSERT OR REPLACE INTO admin (id, XG, PXG, JF_FS) VALUES (1, ?, 3, ?)"), {decimals, scoringMode});
    }

    // The group's final-score row ("最后得分"): FS, or null when missing.
    QVariant finalScore(int groupNo) const
    {
        return value(QStringLiteral("SELECT FS FROM XS_BSXM WHERE bh1 = ? AND bsxm = '最后得分'"), {groupNo});
    }
    QVariant fenShu(int groupNo) const
    {
        return value(QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = ?"), {groupNo});
    }
    int journalCount() const { return value(QStringLiteral("SELECT COUNT(*) FROM qs_score_journal")).toInt(); }

private:
    // Declared first, so the folder exists before the constructor uses its path and is removed
    // last, after the connection is closed.
    QTemporaryDir m_dir;
    QString m_connection;
    QSqlDatabase m_db;
};

} // namespace qs::test
