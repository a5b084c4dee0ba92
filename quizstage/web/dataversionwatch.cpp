#include "dataversionwatch.h"

#include <QSqlQuery>

namespace qs {

DataVersionWatch::DataVersionWatch(QSqlDatabase db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DataVersionWatch::poll);
}

void DataVersionWatch::start(int intervalMs)
{
    poll();
    m_timer.start(intervalMs);
}

bool DataVersionWatch::poll()
{
    qint64 version = -1;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("PRAGMA data_version")) && q.next())
            version = q.value(0).toLongLong();
        // No statement may stay open: it would hold a read snapshot.
        q.finish();
    }
    if (version < 0)
        return false;
    // The first good read only records the baseline, since m_version starts at -1, so no change is
    // reported for the value that was already there.
    const bool moved = m_version >= 0 && version != m_version;
    m_version = version;
    if (moved)
        emit changed();
    return moved;
}

} // namespace qs
