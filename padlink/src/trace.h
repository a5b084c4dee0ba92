// Diagnostics of the keypad library: optional trace lines and error reports.
#pragma once

#include <cstdint>

#include "padlink/padlink.h"

namespace padlink {

// True when the environment asks for trace lines (PADLINK_TRACE=1).
bool traceEnabled();

// printf-style trace line to standard error; does nothing unless enabled.
void trace(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// "label(len=N)" followed by "XX " per byte, when tracing is enabled.
void traceHex(const char *label, const uint8_t *bytes, int length);

// Reports an error to the registered error callback, or to standard error
// when none is registered. Safe to call from any thread.
void reportError(intptr_t handle, const char *utf8Message);

void setErrorCallback(PadlinkErrorCallback callback, void *context);

} // namespace padlink
