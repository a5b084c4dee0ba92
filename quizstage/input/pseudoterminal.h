#pragma once
// A pseudo-terminal standing in for a serial device (POSIX): the
// simulator or test holds the master side and gives the slave's path to the
// program as its port.
#include <QString>

namespace qs {

struct PseudoTerminal
{
    int master = -1;   // non-blocking
    int slave = -1;    // our own raw descriptor of the device; -1 if it would not open
    QString slavePath; // the device the program opens
};

// Opens a pseudo-terminal. The master is non-blocking. One slave descriptor
// is kept open in raw mode (no echo, no line editing) so that the master
// never sees a hang-up while the program closes and reopens its port.
// Returns false, with errno set and nothing left open, when no
// pseudo-terminal can be had. The caller closes both descriptors.
bool openPseudoTerminal(PseudoTerminal &pty);

} // namespace qs
