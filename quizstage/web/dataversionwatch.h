#pragma once
// Notices commits to the contest database made by any other connection —
// the stage's own, the back office's, or quizstage-admin in another
// process — by polling SQLite's PRAGMA data_version on a connection of its
// own. A poll costs one tiny statement, so a short interval is cheap.
#include <QObject>
#include <QSqlDatabase>
#include <QTimer>

namespace qs {

class DataVersionWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 20;

    explicit DataVersionWatch(QSqlDatabase db, QObject *parent = nullptr);

    void start(int intervalMs = kDefaultIntervalMs);
    void stop() { m_timer.stop(); }
    // Reads the version now; true (and `changed`) when it moved since the
    // last read. A failed read changes nothing.
    bool poll();

signals:
    void changed();

private:
    QSqlDatabase m_db;
    QTimer m_timer;
    qint64 m_version = -1;
};

} // namespace qs
