#pragma once
// A pseudo-terminal for serial tests: the test holds the master side and
// hands the slave's path to the code under test as its "serial port".
#include "input/pseudoterminal.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace qs::test {

class PtyPair
{
public:
    PtyPair()
    {
        PseudoTerminal pty;
        if (!openPseudoTerminal(pty))
            return;
        m_master = pty.master;
        m_slave = pty.slave;
        m_slavePath = pty.slavePath;
    }
    ~PtyPair()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    // The device goes away: both of the test's descriptors are closed, so
    // the code under test sees a hang-up and the slave cannot be reopened.
    void closeFarEnd()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
        m_slave = -1;
        m_master = -1;
    }

    bool isValid() const { return m_master >= 0 && m_slave >= 0 && !m_slavePath.isEmpty(); }
    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }

    // Bytes into the port, as the device would send them.
    bool write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
            } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                pollfd p {m_master, POLLOUT, 0};
                ::poll(&p, 1, 100);
            } else {
                return false;
            }
        }
        return true;
    }

    // What the code under test wrote to the port, waiting up to `timeoutMs`
    // for at least `atLeast` bytes.
    QByteArray read(int atLeast, int timeoutMs = 10000)
    {
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (out.size() < atLeast && clock.elapsed() < timeoutMs) {
            pollfd p {m_master, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buf[512];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0)
                out.append(buf, n);
        }
        return out;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

} // namespace qs::test
