/*
 * Collects the library's diagnostics. Trace lines go to standard error only when PADLINK_TRACE is
 * set to something other than empty or "0", and that setting is read once per process. Error
 * reports go to one process-wide callback with its context, or to standard error when none is
 * registered. The callback and context are changed together under a mutex. reportError copies them
 * under the lock and calls them outside it, so a callback may register another one without
 * deadlocking.
 */
#include "trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace padlink {

namespace {

struct ErrorSink
{
    std::mutex mutex;
    PadlinkErrorCallback callback = nullptr;
    void *context = nullptr;
};

// Never destroyed: a receive thread may still report while the library is
// being unloaded.
ErrorSink &errorSink()
{
    static ErrorSink *sink = new ErrorSink;
    return *sink;
}

bool readTraceSetting()
{
    const char *value = std::getenv("PADLINK_TRACE");
    return value && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

} // namespace

bool traceEnabled()
{
    static const bool enabled = readTraceSetting();
    return enabled;
}

void trace(const char *format, ...)
{
    if (!traceEnabled())
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "padlink: %s\n", line);
}

void traceHex(const char *label, const uint8_t *bytes, int length)
{
    if (!traceEnabled())
        return;
    // Long enough for the largest frame the library handles (1024 bytes).
    static constexpr int maxDumped = 1024;
    // The buffer holds 64 characters for the label prefix plus three per dumped byte. The loop
    // also stops when snprintf failed or fewer than four characters remain.
    char line[64 + 3 * maxDumped + 1];
    int used = std::snprintf(line, sizeof line, "%s(len=%d) ", label, length);
    for (int i = 0; i < length && i < maxDumped && used > 0 && used + 4 < int(sizeof line); ++i)
        used += std::snprintf(line + used, sizeof line - size_t(used), "%02X ", bytes[i]);
    std::fprintf(stderr, "padlink: %s\n", line);
}

void reportError(intptr_t handle, const char *utf8Message)
{
    PadlinkErrorCallback callback;
    void *context;
    {
        ErrorSink &sink = errorSink();
        std::lock_guard lock(sink.mutex);
        callback = sink.callback;
        context = sink.context;
    }
    if (callback)
        callback(handle, utf8Message, context);
    else
        std::fprintf(stderr, "padlink: 错误: %s (handle %#jx)\n", utf8Message, uintmax_t(handle));
}

void setErrorCallback(PadlinkErrorCallback callback, void *context)
{
    ErrorSink &sink = errorSink();
    std::lock_guard lock(sink.mutex);
    sink.callback = callback;
    sink.context = context;
}

} // namespace padlink
