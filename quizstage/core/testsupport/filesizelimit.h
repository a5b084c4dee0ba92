#pragma once
// A real write failure for tests: the file size limit (RLIMIT_FSIZE) makes
// every write that would grow a file past it fail with EFBIG, as a full disk
// fails a write with ENOSPC. SIGXFSZ is ignored, so the write returns its
// error instead of ending the process.
#include <QProcess>

#include <csignal>
#include <sys/resource.h>

namespace qs::test {

// In the child of `process`, between fork and exec: its files cannot grow
// past `bytes` (only async-signal-safe calls here).
inline void limitFileSizeOf(QProcess &process, rlim_t bytes)
{
    process.setChildProcessModifier([bytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

// In this process while the object lives (a test that drives a widget):
// the soft limit lowered, then put back; SIGXFSZ ignored meanwhile.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_signal = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        struct rlimit limit = m_before;
        limit.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        ::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_ok; }

private:
    struct rlimit m_before
    {
    };
    void (*m_signal)(int) = nullptr;
    bool m_ok = false;
};

} // namespace qs::test
