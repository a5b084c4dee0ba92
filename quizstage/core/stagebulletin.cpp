/*
 * Holds the bulletin state and emits `changed` only when an update really alters it.
 */
#include "stagebulletin.h"

namespace qs {

StageBulletin::StageBulletin(QObject *parent)
    : QObject(parent)
{
}

void StageBulletin::update(const std::function<void(StageBulletinState &)> &change)
{
    StageBulletinState next = m_state;
    change(next);
    // Comparing against the copy keeps listeners from hearing about edits that changed nothing.
    if (next == m_state)
        return;
    m_state = std::move(next);
    emit changed();
}

void StageBulletin::setTimer(const QString &text, bool running)
{
    update([&](StageBulletinState &s) {
        s.timerText = text;
        // A clock with no text never counts as running.
        s.timerRunning = running && !text.isEmpty();
    });
}

void StageBulletin::clear()
{
    update([](StageBulletinState &s) { s = StageBulletinState(); });
}

} // namespace qs
