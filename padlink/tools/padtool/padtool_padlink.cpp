// padtool subcommands of the keypad library: decode, encode, ports,
// listen, send.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "frames.h"
#include "padlink/padlink.h"
#include "padtool_registry.h"

namespace {

// Used by listen and send unless --baud is given.
constexpr int kDefaultBaudRate = 57600;

// "size=36 class=# cmd=7 tid=12 payload=..." with the payload in lowercase
// hex from +36 up to the record's size ('&' '2'/'3' leave Size 0; their
// payload covers the whole record they fill).
std::string recordLine(const ProtocolObj &record)
{
    // The extent is clamped so the hex dump never reads past PADLINK_MAX_RECORD_SIZE bytes from
    // the record's start; an extent at or below the payload offset prints an empty payload.
    int extent = record.Size > 0 ? record.Size : padlink::receivedRecordSize(record.ptype, record.pcmd);
    extent = std::min(extent, int(PADLINK_MAX_RECORD_SIZE));
    char head[160];
    // Size is printed as stored, so the records that leave it 0 still show size=0 while their
    // payload is dumped from the looked-up size.
    std::snprintf(head, sizeof head, "size=%d class=%c cmd=%c tid=%d payload=", int(record.Size), char(record.ptype),
                  char(record.pcmd), int(record.tid));
    std::string line = head;
    static constexpr char hex[] = "0123456789abcdef";
    // Reads the record as raw bytes from its start, so dump offsets are the same offsets the
    // encode field arguments use.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&record);
    for (int i = PADLINK_PAYLOAD_OFFSET; i < extent; ++i) {
        // High nibble first, e.g. byte 0x3E becomes "3e".
        line += hex[bytes[i] >> 4];
        line += hex[bytes[i] & 0x0F];
    }
    return line;
}

std::string frameHex(const uint8_t *frame, int length)
{
    std::string text;
    char byte[4];
    for (int i = 0; i < length; ++i) {
        // Uppercase and space-separated, e.g. 0x23 0x37 gives "23 37"; the 4-byte buffer holds "
        // XX" plus the terminator.
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", frame[i]);
        text += byte;
    }
    return text;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Hex bytes from the arguments, spaces allowed anywhere between bytes.
bool parseHexArguments(int argc, char **argv, std::vector<uint8_t> &bytes)
{
    // Each argument gets a trailing space, so a byte cannot straddle two arguments: "2" "3"
    // becomes "2 3 " and fails instead of forming 0x23.
    std::string text;
    for (int i = 0; i < argc; ++i) {
        text += argv[i];
        text += ' ';
    }
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == ',') {
            ++i;
            continue;
        }
        // Each byte needs two adjacent hex digits; "237" yields 0x23, then '7' followed by a space
        // fails the whole parse.
        if (i + 1 >= text.size() || hexDigit(text[i]) < 0 || hexDigit(text[i + 1]) < 0)
            return false;
        bytes.push_back(uint8_t(hexDigit(text[i]) * 16 + hexDigit(text[i + 1])));
        i += 2;
    }
    // Input made only of separators counts as a failure.
    return !bytes.empty();
}

bool parseInteger(std::string_view text, long long low, long long high, long long &value)
{
    if (text.empty())
        return false;
    // strtoll needs a terminated string, which a string_view does not guarantee.
    const std::string copy(text);
    char *end = nullptr;
    errno = 0;
    // Base 0 accepts decimal, 0x hex and leading-zero octal, so "010" is 8; trailing characters,
    // ERANGE overflow or a value outside low..high all fail.
    value = std::strtoll(copy.c_str(), &end, 0);
    return errno == 0 && end && *end == '\0' && value >= low && value <= high;
}

// Builds a record from "class=<c> cmd=<c> tid=<n>" and field arguments
// c<off>=<char>, b<off>=<byte>, i<off>=<int32>, f<off>=<float>, s<off>=<text>.
bool buildRecord(const std::vector<std::string_view> &arguments, ProtocolObj &record, std::string &error)
{
    // -1 marks class or cmd as not yet given.
    int ptype = -1;
    int pcmd = -1;
    long long tid = 0;
    std::vector<std::string_view> fields;
    for (std::string_view argument : arguments) {
        const size_t equals = argument.find('=');
        if (equals == std::string_view::npos) {
            error = "expected NAME=VALUE: " + std::string(argument);
            return false;
        }
        const std::string_view key = argument.substr(0, equals);
        const std::string_view value = argument.substr(equals + 1);
        // class, cmd and tid may come in any order, and a repeat overwrites the earlier value;
        // every other argument is kept and applied only after initRecord, onto the record it
        // produced.
        if (key == "class" || key == "cmd") {
            if (value.size() != 1) {
                error = std::string(key) + " takes one character";
                return false;
            }
            (key == "class" ? ptype : pcmd) = static_cast<unsigned char>(value[0]);
        } else if (key == "tid") {
            if (!parseInteger(value, INT32_MIN, INT32_MAX, tid)) {
                error = "tid is not a 32-bit integer";
                return false;
            }
        } else {
            fields.push_back(argument);
        }
    }
    if (ptype < 0 || pcmd < 0) {
        error = "class= and cmd= are required";
        return false;
    }
    padlink::initRecord(&record, ptype, pcmd, int32_t(tid));

    for (std::string_view field : fields) {
        const size_t equals = field.find('=');
        const char kind = field[0];
        const std::string_view value = field.substr(equals + 1);
        long long offset = 0;
        // The offset is the text between the kind letter and '=', e.g. "i40=7" writes at 40; the
        // lower bound keeps fields out of the header bytes before the payload.
        if (!parseInteger(field.substr(1, equals - 1), PADLINK_PAYLOAD_OFFSET, PADLINK_MAX_RECORD_SIZE - 1, offset)) {
            error = "bad field offset (36.." + std::to_string(PADLINK_MAX_RECORD_SIZE - 1) + "): " + std::string(field);
            return false;
        }
        // Four bytes for i and f, the text length for s, and one for c, b and unknown kinds (these
        // are refused later).
        const int width = kind == 'i' || kind == 'f' ? 4 : kind == 's' ? int(value.size()) : 1;
        // With record size M, an i field at M-3 would end at M+1 and is refused; an empty s value
        // has width 0 and writes nothing.
        if (offset + width > PADLINK_MAX_RECORD_SIZE) {
            error = "field runs past the record: " + std::string(field);
            return false;
        }
        const int at = int(offset);
        long long number = 0;
        switch (kind) {
        case 'c':
            if (value.size() != 1) {
                error = "c<off> takes one character: " + std::string(field);
                return false;
            }
            padlink::writeByte(&record, at, static_cast<unsigned char>(value[0]));
            break;
        case 'b':
            if (!parseInteger(value, 0, 255, number)) {
                error = "b<off> takes 0..255: " + std::string(field);
                return false;
            }
            padlink::writeByte(&record, at, uint8_t(number));
            break;
        case 'i':
            if (!parseInteger(value, INT32_MIN, INT32_MAX, number)) {
                error = "i<off> takes a 32-bit integer: " + std::string(field);
                return false;
            }
            padlink::writeInt32(&record, at, int32_t(number));
            break;
        case 'f': {
            const std::string copy(value);
            char *end = nullptr;
            // Only an empty value or trailing characters are refused here; errno is not consulted.
            const float real = std::strtof(copy.c_str(), &end);
            if (copy.empty() || !end || *end != '\0') {
                error = "f<off> takes a number: " + std::string(field);
                return false;
            }
            padlink::writeFloat(&record, at, real);
            break;
        }
        case 's':
            // Copies the raw text with no terminator; the bound was checked above.
            std::memcpy(reinterpret_cast<uint8_t *>(&record) + at, value.data(), value.size());
            break;
        default:
            error = "unknown field kind: " + std::string(field);
            return false;
        }
    }
    return true;
}

// Splits "--count K" / "--baud B" options from the other arguments.
bool takeOptions(int argc, char **argv, std::vector<std::string_view> &rest, long long &count, long long &baud)
{
    // Options may appear anywhere among the arguments, and the last value of a repeated option
    // wins.
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--count" || argument == "--baud") {
            long long value = 0;
            // A missing value or one outside 1..INT32_MAX, such as --count 0, is refused.
            if (i + 1 >= argc || !parseInteger(argv[i + 1], 1, INT32_MAX, value)) {
                std::fprintf(stderr, "padtool: %s needs a positive number\n", argv[i]);
                return false;
            }
            (argument == "--count" ? count : baud) = value;
            ++i;
        } else {
            rest.push_back(argument);
        }
    }
    return true;
}

int runDecode(int argc, char **argv)
{
    std::vector<uint8_t> frame;
    if (argc < 2 || !parseHexArguments(argc - 1, argv + 1, frame)) {
        std::fprintf(stderr, "usage: padtool decode FRAME (hex bytes, e.g. 23 37 30 31 32 3E 3D 0D)\n");
        // Exit code 2 when no frame was given, 1 when the hex could not be parsed.
        return argc < 2 ? 2 : 1;
    }
    ProtocolObj record;
    if (!padlink::convertFrame(&record, frame.data(), int(frame.size()))) {
        std::fprintf(stderr, "padtool: not a valid frame (bad checksum, unknown class or command, or too short)\n");
        return 1;
    }
    record.Valid = 1;
    std::printf("%s\n", recordLine(record).c_str());
    return 0;
}

// Shared by encode and send: 2 for argument errors, 1 when the library builds no frame; length is
// meaningful only when 0 is returned.
int encodeInto(const std::vector<std::string_view> &arguments, ProtocolObj &record, uint8_t *frame, int &length)
{
    std::string error;
    if (!buildRecord(arguments, record, error)) {
        std::fprintf(stderr, "padtool: %s\n", error.c_str());
        return 2;
    }
    length = padlink::CreateProtocolBuf(&record, frame, PADLINK_BUFFER_SIZE);
    if (length == 0) {
        std::fprintf(stderr, "padtool: this object has no frame (class/command unknown or a field out of range)\n");
        return 1;
    }
    return 0;
}

int runEncode(int argc, char **argv)
{
    // Skips argv[0], the subcommand's own name.
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    ProtocolObj record;
    uint8_t frame[PADLINK_BUFFER_SIZE];
    int length = 0;
    if (const int result = encodeInto(arguments, record, frame, length); result != 0)
        return result;
    std::printf("%s\n", frameHex(frame, length).c_str());
    return 0;
}

int runPorts(int, char **)
{
    const int count = GetComPortCount();
    for (int i = 0; i < count; ++i) {
        ComPortInfo info {};
        // Indexes for which GetComPortInfo fails are skipped without a message.
        if (GetComPortInfo(i, &info))
            std::printf("COM%d\t%s\n", int(info.PortNumber), info.FriendlyName);
    }
    return 0;
}

// ---- listen: the library calls back without a context, so the listener's
// state sits in this one object for the life of the command.

struct Listener
{
    // Guards printed, failed and the stdout writes done from the library's callbacks.
    std::mutex mutex;
    std::condition_variable wake;
    long long wanted = 0; // 0: until interrupted
    // Records written so far, checked against wanted.
    long long printed = 0;
    bool failed = false;
};

// Global because onRecord receives no context; runListen points it at its local listener and
// clears it at the end.
Listener *activeListener = nullptr;
// A volatile sig_atomic_t is the type a signal handler may write; the wait loop polls it.
volatile std::sig_atomic_t interrupted = 0;

// Only sets the flag; a signal does not notify the condition variable, so the 100 ms wait timeout
// is what lets runListen notice it.
void onInterrupt(int) { interrupted = 1; }

void onRecord(const ProtocolObj *record)
{
    // Records arriving while no listener is set are dropped.
    Listener *listener = activeListener;
    if (!listener || !record)
        return;
    std::lock_guard lock(listener->mutex);
    // Once wanted is reached, further records are ignored until the port is released.
    if (listener->wanted > 0 && listener->printed >= listener->wanted)
        return;
    // Line and newline go out in one fputs, flushed at once so piped output appears per record.
    std::fputs((recordLine(*record) + '\n').c_str(), stdout);
    std::fflush(stdout);
    ++listener->printed;
    listener->wake.notify_all();
}

void onError(intptr_t, const char *message, void *context)
{
    // context is the Listener passed to SetErrorCallback; setting failed ends listen with exit
    // code 1.
    auto *listener = static_cast<Listener *>(context);
    std::fprintf(stderr, "padtool: %s\n", message);
    std::lock_guard lock(listener->mutex);
    listener->failed = true;
    listener->wake.notify_all();
}

int openPort(std::string_view portArgument, long long baud, PadlinkCallback callback, intptr_t &handle)
{
    long long port = 0;
    std::string_view number = portArgument;
    // A "COM" or "com" prefix is optional, so "COM3" and "3" both give port 3; "Com3" is refused,
    // and bare "COM" keeps its text and fails to parse.
    if (number.size() > 3 && (number.substr(0, 3) == "COM" || number.substr(0, 3) == "com"))
        number.remove_prefix(3);
    if (!parseInteger(number, 1, INT32_MAX, port)) {
        std::fprintf(stderr, "padtool: bad port number '%.*s'\n", int(portArgument.size()), portArgument.data());
        return 2;
    }
    handle = CreateProtocolObj(int(port), int(baud), callback);
    if (!handle) {
        std::fprintf(stderr, "padtool: cannot open COM%lld at %lld baud\n", port, baud);
        return 1;
    }
    return 0;
}

int runListen(int argc, char **argv)
{
    std::vector<std::string_view> rest;
    long long count = 0;
    long long baud = kDefaultBaudRate;
    // Exactly one positional argument, the port.
    if (!takeOptions(argc - 1, argv + 1, rest, count, baud) || rest.size() != 1) {
        std::fprintf(stderr, "usage: padtool listen <n> [--count K] [--baud B]\n");
        return 2;
    }
    Listener listener;
    listener.wanted = count;
    // The listener and error callback are set before the port opens, so callbacks during or right
    // after opening find them.
    activeListener = &listener;
    SetErrorCallback(onError, &listener);
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    intptr_t handle = 0;
    if (const int result = openPort(rest[0], baud, onRecord, handle); result != 0)
        return result;
    if (!SetRevMode(handle, -1)) {
        std::fprintf(stderr, "padtool: cannot start asynchronous reception\n");
        ReleaseProtocolObj(handle);
        return 1;
    }
    bool failed = false;
    {
        std::unique_lock lock(listener.mutex);
        // Ends on a signal, a reported error or, when count is positive, once count records are
        // printed; with count 0 only the first two end it.
        while (!interrupted && !listener.failed && !(count > 0 && listener.printed >= count))
            listener.wake.wait_for(lock, std::chrono::milliseconds(100));
        failed = listener.failed;
    }
    // The handle is released before the error callback and activeListener are cleared, so
    // callbacks during release still find them.
    ReleaseProtocolObj(handle);
    SetErrorCallback(nullptr, nullptr);
    activeListener = nullptr;
    return failed ? 1 : 0;
}

int runSend(int argc, char **argv)
{
    std::vector<std::string_view> rest;
    long long count = 0;
    long long baud = kDefaultBaudRate;
    // rest[0] is the port and at least one encode argument must follow it.
    if (!takeOptions(argc - 1, argv + 1, rest, count, baud) || rest.size() < 2) {
        std::fprintf(stderr, "usage: padtool send <n> class=<c> cmd=<c> tid=<n> [fields] [--baud B]\n");
        return 2;
    }
    ProtocolObj record;
    uint8_t frame[PADLINK_BUFFER_SIZE];
    int length = 0;
    const std::vector<std::string_view> encodeArguments(rest.begin() + 1, rest.end());
    // Encoding happens before the port opens, so argument errors never open a port; the frame is
    // only for printing, while SendPobj is given the record.
    if (const int result = encodeInto(encodeArguments, record, frame, length); result != 0)
        return result;
    intptr_t handle = 0;
    if (const int result = openPort(rest[0], baud, nullptr, handle); result != 0)
        return result;
    const int sent = SendPobj(handle, &record);
    // Released whether or not sending succeeded.
    ReleaseProtocolObj(handle);
    if (!sent) {
        std::fprintf(stderr, "padtool: sending failed\n");
        return 1;
    }
    std::printf("%s\n", frameHex(frame, length).c_str());
    return 0;
}

} // namespace

// Each line registers one subcommand during static initialization; the first argument only names
// the registrar object.
PADTOOL_COMMAND(decode, "decode", "decode FRAME", runDecode);
PADTOOL_COMMAND(encode, "encode",
                "encode class=<c> cmd=<c> tid=<n> [c<off>=<char>] [b<off>=<byte>] [i<off>=<int32>] "
                "[f<off>=<float>] [s<off>=<text>]",
                runEncode);
PADTOOL_COMMAND(ports, "ports", "ports", runPorts);
PADTOOL_COMMAND(listen, "listen", "listen <n> [--count K] [--baud B]", runListen);
PADTOOL_COMMAND(send, "send", "send <n> <encode arguments> [--baud B]", runSend);
