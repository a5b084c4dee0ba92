#pragma once
// Run-time binding of the keypad library (libpadlinkd.so / padlinkd.dll).
//
// PadLibrary loads one file and binds the eight entry points the program
// uses by their export names; it fails as a whole, naming what was missing,
// and unloads the file when it is destroyed. LoadPadLib/UnloadPadLib keep
// the program's one current instance, `PadLib`. Keypad receivers hold a
// share of the instance they opened their port with, so the file stays
// mapped until the last receiver has released its port, whatever
// UnloadPadLib was called in between.
#include "padlink/padlink.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qs {

class PadLibrary
{
public:
    // The entry points, bound in this order.
    struct EntryPoints
    {
        PadlinkCreateProtocolObjFn PadCreate = nullptr;    // CreateProtocolObj
        PadlinkReleaseProtocolObjFn PadRelease = nullptr;  // ReleaseProtocolObj
        PadlinkSetRevModeFn PadSetRevMode = nullptr;       // SetRevMode
        PadlinkIsRevAnsyModeFn PadIsRevAnsyMode = nullptr; // IsRevAnsyMode
        PadlinkSendBufFn PadSendBuf = nullptr;             // SendBuf
        PadlinkSendPobjFn PadSendPobj = nullptr;           // SendPobj
        PadlinkSendHexStrFn PadSendHexStr = nullptr;       // SendHexStr
        PadlinkRevPobjFn PadRevPobj = nullptr;             // RevPobj
    };

    // Export names in binding order.
    static QStringList entryPointNames();

    // Loads `file` (a path, or a bare file name for the system search; the
    // platform's prefix and suffix are added: libNAME.so, NAME.dll) and binds
    // every entry point. On failure returns null and, when `error` is given,
    // says why ("missing entry point SendHexStr in ...").
    static std::unique_ptr<PadLibrary> load(const QString &file, QString *error = nullptr);

    ~PadLibrary();
    PadLibrary(const PadLibrary &) = delete;
    PadLibrary &operator=(const PadLibrary &) = delete;

    const EntryPoints &api() const { return m_api; }
    // Optional export (not one of the eight): where the library's error
    // messages go. Null when the library has none.
    PadlinkSetErrorCallbackFn setErrorCallback() const { return m_setErrorCallback; }
    QString fileName() const;

private:
    PadLibrary() = default;

    struct Module;
    std::unique_ptr<Module> m_module;
    EntryPoints m_api;
    PadlinkSetErrorCallbackFn m_setErrorCallback = nullptr;
};

// Base name of the library file ("padlinkd": libpadlinkd.so, padlinkd.dll).
QString padLibBaseName();

// Where LoadPadLib looks first; default: the running program's folder.
// Afterwards it asks the system search path by name.
void setPadLibDirectory(const QString &directory);
QString padLibDirectory();

// 0 when the library is loaded (or was already), 1 when the file or one of
// its entry points is missing. A failed load leaves nothing loaded.
int LoadPadLib();
// Drops the program's instance; the file is unloaded once no receiver
// holds it any more.
void UnloadPadLib();
// The current instance (null when not loaded).
std::shared_ptr<PadLibrary> PadLib();
// Why the last LoadPadLib failed.
QString padLibError();

} // namespace qs
