/*
 * padlink - keypad receiver protocol library.
 *
 * C interface of the shared library (libpadlinkd.so / padlinkd.dll).
 * The contest program binds these functions by name at run time; the
 * typedefs at the end of this file match the exports one to one.
 *
 * Handles are the addresses of protocol objects, so they are pointer-sized
 * (intptr_t); 0 means "no handle".
 *
 * Threads
 * -------
 * Every export may be called from any thread, also on the same handle at
 * the same time:
 *  - A call that found its handle open keeps the object alive until it
 *    returns.  ReleaseProtocolObj takes the handle out at once (calls that
 *    start later return 0 or do nothing), waits for the calls in progress on
 *    it to return (a RevPobj returns after at most its waitMs, a send on a
 *    stalled line after one second without progress), then stops the
 *    receive thread and closes the port.  A second ReleaseProtocolObj of the
 *    same handle does nothing.
 *  - SendPobj, SendBuf and SendHexStr on one handle are serialised: frames
 *    from different threads never interleave on the line.
 *  - SetRevMode calls on one handle are serialised; SetRevMode(handle, 0)
 *    waits for the receive thread to end, so for a callback in progress to
 *    return.
 *  - RevPobj does not wait for sends and may run beside them; it returns 0
 *    while asynchronous reception is on.
 * The callback of a handle runs on that handle's receive thread (one per
 * handle in asynchronous mode), never on the caller's thread.  From inside
 * it, any export may be called, with these exceptions: ReleaseProtocolObj
 * and SetRevMode(handle, 0) of its own handle are ignored (SetRevMode
 * returns 0) instead of waiting for the thread they run on; releasing or
 * stopping another handle waits for that handle's callback, so two callbacks
 * doing so to each other would wait forever: do not.  The error callback
 * (SetErrorCallback) may run on any receive thread.
 */
#ifndef PADLINK_PADLINK_H
#define PADLINK_PADLINK_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(PADLINK_BUILDING_LIBRARY)
#define PADLINK_API __declspec(dllexport)
#else
#define PADLINK_API __declspec(dllimport)
#endif
#else
#define PADLINK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Signature the contest program writes into records it builds. */
#define PADLINK_SIGNATURE "KTQProtocolOBJ00"

enum {
    PADLINK_PAYLOAD_OFFSET = 36,   /* first payload byte of a record */
    PADLINK_MAX_RECORD_SIZE = 436, /* largest record any frame converts to */
    PADLINK_BUFFER_SIZE = 1024     /* receive and object buffer size */
};

#pragma pack(push, 1)

/* The protocol object: a fixed little-endian binary record.  Records differ
 * in size per class and command; this struct covers the largest one, so a
 * ProtocolObj on the stack can hold any record. */
typedef struct ProtocolObj
{
    int32_t Size;       /* +0  total size of the record in bytes */
    char Signature[16]; /* +4  "KTQProtocolOBJ0\0" or "KTQProtocolOBJ00" */
    int32_t Valid;      /* +20 1 on every record delivered to a receiver */
    int32_t ptype;      /* +24 class: ASCII code of the frame's first character */
    int32_t pcmd;       /* +28 command: ASCII code of the frame's second character */
    int32_t tid;        /* +32 terminal (handset) number */
    unsigned char Payload[PADLINK_MAX_RECORD_SIZE - PADLINK_PAYLOAD_OFFSET]; /* +36 */
} ProtocolObj;

/* One entry of the serial port list. */
typedef struct ComPortInfo
{
    char FriendlyName[256]; /* NUL-terminated, ends in "(COMn)" */
    int32_t PortNumber;     /* n of that "(COMn)" */
} ComPortInfo;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(offsetof(ProtocolObj, Size) == 0, "ProtocolObj.Size");
static_assert(offsetof(ProtocolObj, Signature) == 4, "ProtocolObj.Signature");
static_assert(offsetof(ProtocolObj, Valid) == 20, "ProtocolObj.Valid");
static_assert(offsetof(ProtocolObj, ptype) == 24, "ProtocolObj.ptype");
static_assert(offsetof(ProtocolObj, pcmd) == 28, "ProtocolObj.pcmd");
static_assert(offsetof(ProtocolObj, tid) == 32, "ProtocolObj.tid");
static_assert(offsetof(ProtocolObj, Payload) == PADLINK_PAYLOAD_OFFSET, "ProtocolObj.Payload");
static_assert(sizeof(ProtocolObj) == PADLINK_MAX_RECORD_SIZE, "ProtocolObj size");
static_assert(offsetof(ComPortInfo, PortNumber) == 256, "ComPortInfo.PortNumber");
static_assert(sizeof(ComPortInfo) == 260, "ComPortInfo size");
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(offsetof(ProtocolObj, Payload) == PADLINK_PAYLOAD_OFFSET, "ProtocolObj.Payload");
_Static_assert(offsetof(ProtocolObj, tid) == 32, "ProtocolObj.tid");
_Static_assert(sizeof(ProtocolObj) == PADLINK_MAX_RECORD_SIZE, "ProtocolObj size");
_Static_assert(sizeof(ComPortInfo) == 260, "ComPortInfo size");
#endif

/* Called on the handle's receive thread once per valid frame.  The record
 * belongs to the library and is overwritten by the next frame: copy what
 * you need before returning.  Do not call ReleaseProtocolObj or
 * SetRevMode(handle, 0) from inside the callback. */
typedef void (*PadlinkCallback)(const ProtocolObj *object);

/* Receives the library's error messages (UTF-8), e.g. "读取设备数据错误".
 * handle is the protocol object concerned, or 0.  May be called on a
 * receive thread. */
typedef void (*PadlinkErrorCallback)(intptr_t handle, const char *utf8Message, void *context);

PADLINK_API int GetProtocolVersion(void);
PADLINK_API int GetComPortCount(void);
PADLINK_API int GetComPortInfo(int index, ComPortInfo *info);
PADLINK_API intptr_t CreateProtocolObj(int portNumber, int baudRate, PadlinkCallback callback);
PADLINK_API void ReleaseProtocolObj(intptr_t handle);
PADLINK_API int SetRevMode(intptr_t handle, int mode);
PADLINK_API int IsRevAnsyMode(intptr_t handle);
PADLINK_API int SendPobj(intptr_t handle, const ProtocolObj *object);
PADLINK_API int SendBuf(intptr_t handle, const void *bytes, int length);
PADLINK_API int SendHexStr(intptr_t handle, const char *text, int length);
PADLINK_API int RevPobj(intptr_t handle, ProtocolObj *buffer, int bufferSize, int waitMs);

/* Not part of the original eleven: where error messages go.  Pass NULL to
 * restore the default (a line on standard error). */
PADLINK_API void SetErrorCallback(PadlinkErrorCallback callback, void *context);

/* Function pointer types for binding by name (dlsym / GetProcAddress). */
typedef int (*PadlinkGetProtocolVersionFn)(void);
typedef int (*PadlinkGetComPortCountFn)(void);
typedef int (*PadlinkGetComPortInfoFn)(int, ComPortInfo *);
typedef intptr_t (*PadlinkCreateProtocolObjFn)(int, int, PadlinkCallback);
typedef void (*PadlinkReleaseProtocolObjFn)(intptr_t);
typedef int (*PadlinkSetRevModeFn)(intptr_t, int);
typedef int (*PadlinkIsRevAnsyModeFn)(intptr_t);
typedef int (*PadlinkSendPobjFn)(intptr_t, const ProtocolObj *);
typedef int (*PadlinkSendBufFn)(intptr_t, const void *, int);
typedef int (*PadlinkSendHexStrFn)(intptr_t, const char *, int);
typedef int (*PadlinkRevPobjFn)(intptr_t, ProtocolObj *, int, int);
typedef void (*PadlinkSetErrorCallbackFn)(PadlinkErrorCallback, void *);

#ifdef __cplusplus
}
#endif

#endif /* PADLINK_PADLINK_H */
