/* A keypad library that lacks one entry point (SendHexStr), for the
 * binding tests. */
#include <stdint.h>

/* Marks each entry point with default visibility, so the library exports it even when the build
   hides symbols by default and a loader can find it by name. */
#define EXPORT __attribute__((visibility("default")))

/* Every entry point ignores its arguments and returns zero or nothing, so the binding tests can
   resolve each symbol without any call doing real work; CreateProtocolObj's zero is the handle it
   hands back. */
EXPORT intptr_t CreateProtocolObj(int port, int baud, void *callback)
{
    (void)port;
    (void)baud;
    (void)callback;
    return 0;
}
EXPORT void ReleaseProtocolObj(intptr_t handle) { (void)handle; }
EXPORT int SetRevMode(intptr_t handle, int mode)
{
    (void)handle;
    (void)mode;
    return 0;
}
EXPORT int IsRevAnsyMode(intptr_t handle)
{
    (void)handle;
    return 0;
}
EXPORT int SendBuf(intptr_t handle, const void *bytes, int length)
{
    (void)handle;
    (void)bytes;
    (void)length;
    return 0;
}
EXPORT int SendPobj(intptr_t handle, const void *object)
{
    (void)handle;
    (void)object;
    return 0;
}
EXPORT int RevPobj(intptr_t handle, void *buffer, int size, int waitMs)
{
    (void)handle;
    (void)buffer;
    (void)size;
    (void)waitMs;
    return 0;
}
