/*
 * nowMs gives milliseconds since construction, when the timer starts.
 */
#include "monotonicclock.h"

namespace qs {

ElapsedMonotonicClock::ElapsedMonotonicClock() { m_timer.start(); }

qint64 ElapsedMonotonicClock::nowMs() const { return m_timer.elapsed(); }

} // namespace qs
