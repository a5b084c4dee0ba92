/*
 * Renders a HandsetEvent as one line for tests and logs: source name, the receiver index for
 * keypads, kind name and handset number, then group and text when present.
 */
#include "handsetevent.h"

namespace qs {

QString describe(const HandsetEvent &e)
{
    static const char *const sources[] = {"serial", "keypad", "udp", "link"};
    // Both tables follow enum order and are indexed by int(kind), e.g. Kind::Digits (index 10)
    // gives "digits".
    static const char *const kinds[] = {"buzz",  "host",     "answer", "score",   "vote",     "elect", "ack",     "reply",
                                        "range", "announce", "digits", "link-on", "link-off", "lost",  "restored"};
    QString out = QString::fromLatin1(sources[int(e.source)]);
    if (e.source == HandsetEvent::Source::Keypad)
        out += QLatin1Char(' ') + QString::number(e.receiver);
    out += QLatin1Char(' ') + QString::fromLatin1(kinds[int(e.kind)]) + QLatin1Char(' ') + QString::number(e.handset);
    if (e.group)
        out += QStringLiteral(" group ") + QString::number(*e.group);
    if (!e.text.isEmpty())
        out += QLatin1Char(' ') + e.text;
    return out;
}

} // namespace qs
