#pragma once
// One thing that came from the handsets, whatever link it came over: the
// single event the handset hub emits to buzz-in, judging and voting.
#include <QMetaType>
#include <QString>
#include <optional>

namespace qs {

struct HandsetEvent
{
    enum class Source {
        Serial, // wired buzzers on the serial port
        Keypad, // a keypad receiver through the keypad library
        Udp,    // the network receiver on port 1234
        Link,   // the hub itself (a port lost, restored, taken over)
    };
    enum class Kind {
        Buzz,        // a contestant's buzz; group is set when known
        HostBuzz,    // the host's (master) unit
        Answer,      // text = answer letters ("AC")
        Score,       // value = a judge's score
        Vote,        // a voting keypad's vote (record command '2')
        Elect,       // a voting keypad's election (record command '3')
        NumberAck,   // a handset took (value) a number; took says whether
        QueryReply,  // text = the handset's answer to a query
        RangeStatus, // value = status of setting a scoring keypad's range
        Announce,    // a network keypad announced itself
        Digits,      // text = digits typed on a network keypad
        LinkOn,      // the receiver reports its link: status lamp red
        LinkOff,     // the receiver reports a bad link: status lamp off
        PortLost,    // the port went away; text = the reason
        PortRestored,
    };

    Source source = Source::Serial;
    int receiver = 0;         // keypad receiver index (voting opens up to five)
    int handset = 0;          // the handset's hardware number (serial: the decoded number)
    std::optional<int> group; // its groupno, when one was looked up
    Kind kind = Kind::Buzz;
    double value = 0;
    QString text;
    bool took = false;
};

QString describe(const HandsetEvent &event); // "keypad 0 buzz 5 group 3", for tests and logs

} // namespace qs

Q_DECLARE_METATYPE(qs::HandsetEvent)
