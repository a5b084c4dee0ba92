/*
 * Opens a pseudo-terminal pair, keeps one raw slave descriptor open and makes the master
 * non-blocking.
 */
#include "pseudoterminal.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace qs {

bool openPseudoTerminal(PseudoTerminal &pty)
{
    pty = PseudoTerminal {};
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char *name = master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : nullptr;
    if (!name) {
        // errno is saved because close may overwrite it, so the caller sees the error of the call
        // that failed.
        const int error = errno;
        if (master >= 0)
            ::close(master);
        errno = error;
        return false;
    }
    pty.master = master;
    pty.slavePath = QString::fromLocal8Bit(name);
    // A slave that will not open is not a failure: slave stays -1 and the path is still returned.
    pty.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.slave >= 0) {
        termios t {};
        ::tcgetattr(pty.slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(pty.slave, TCSANOW, &t);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

} // namespace qs
