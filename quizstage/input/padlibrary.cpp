/*
 * Loads the keypad library at run time and keeps one process-wide instance. PadLibrary::load maps
 * a file through Module (dlopen on Unix, QLibrary elsewhere), binds the eight required entry
 * points and keeps the optional error-callback export; any failure returns null. LoadPadLib tries
 * the configured folder, then the bare name, and either stores the first success in the static
 * state or records the joined errors. PadLib hands out shared references to that instance, and
 * UnloadPadLib drops only the state's own reference.
 */
#include "padlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#else
#include <QLibrary>
#endif

namespace qs {

namespace {

// A function-local static, created on first use. library stays null until a LoadPadLib succeeds,
// and directorySet lets an explicitly set empty directory override the default.
struct PadLibState
{
    std::shared_ptr<PadLibrary> library; // PadLib
    QString directory;
    bool directorySet = false;
    QString error;
};

PadLibState &state()
{
    static PadLibState s;
    return s;
}

} // namespace

// The loaded file. dlopen/dlclose count references per file themselves, so
// two instances of the same file unload only when both are gone.
struct PadLibrary::Module
{
#if defined(Q_OS_UNIX)
    void *handle = nullptr;
    QString path;

    // "padlinkd" becomes "libpadlinkd.so" for dlopen's own search, and "/opt/x/padlinkd" becomes
    // "/opt/x/libpadlinkd.so". RTLD_NOW makes unresolved symbols fail here instead of at first
    // call.
    bool load(const QString &file, QString *error)
    {
        QFileInfo info(file);
        path = info.path() == QLatin1String(".") && !file.contains(QLatin1Char('/'))
            ? QStringLiteral("lib%1.so").arg(file)
            : QDir(info.path()).filePath(QStringLiteral("lib%1.so").arg(info.fileName()));
        handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle && error)
            *error = QString::fromLocal8Bit(::dlerror());
        return handle != nullptr;
    }
    void *resolve(const char *name) const { return handle ? ::dlsym(handle, name) : nullptr; }
    ~Module()
    {
        if (handle)
            ::dlclose(handle);
    }
#else
    QLibrary library;

    // QLibrary adds the platform's prefix and suffix to the name itself.
    bool load(const QString &file, QString *error)
    {
        library.setFileName(file);
        const bool ok = library.load();
        if (!ok && error)
            *error = library.errorString();
        return ok;
    }
    void *resolve(const char *name) { return reinterpret_cast<void *>(library.resolve(name)); }
    ~Module()
    {
        if (library.isLoaded())
            library.unload();
    }
    QString path() const { return library.fileName(); }
#endif
};

QStringList PadLibrary::entryPointNames()
{
    return {QStringLiteral("CreateProtocolObj"), QStringLiteral("ReleaseProtocolObj"),
            QStringLiteral("SetRevMode"),        QStringLiteral("IsRevAnsyMode"),
            QStringLiteral("SendBuf"),           QStringLiteral("SendPobj"),
            QStringLiteral("SendHexStr"),        QStringLiteral("RevPobj")};
}

std::unique_ptr<PadLibrary> PadLibrary::load(const QString &file, QString *error)
{
    // The constructor is private, so this uses new rather than make_unique.
    std::unique_ptr<PadLibrary> lib(new PadLibrary);
    lib->m_module = std::make_unique<Module>();
    if (!lib->m_module->load(file, error))
        return nullptr;
    Module &l = *lib->m_module;
    EntryPoints &a = lib->m_api;
    QString missing;
    // Casts each resolved address to the type of the field it fills, and records only the first
    // name that failed to resolve.
    auto bind = [](Module &module, const char *name, auto &target, QString *firstMissing) {
        target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(module.resolve(name));
        if (!target && firstMissing->isEmpty())
            *firstMissing = QString::fromLatin1(name);
    };
    // All eight are tried so that the report names the first missing one.
    bind(l, "CreateProtocolObj", a.PadCreate, &missing);
    bind(l, "ReleaseProtocolObj", a.PadRelease, &missing);
    bind(l, "SetRevMode", a.PadSetRevMode, &missing);
    bind(l, "IsRevAnsyMode", a.PadIsRevAnsyMode, &missing);
    bind(l, "SendBuf", a.PadSendBuf, &missing);
    bind(l, "SendPobj", a.PadSendPobj, &missing);
    bind(l, "SendHexStr", a.PadSendHexStr, &missing);
    bind(l, "RevPobj", a.PadRevPobj, &missing);
    if (!missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("missing entry point %1 in %2").arg(missing, lib->fileName());
        return nullptr; // the destructor unloads the file
    }
    // Looked up only after the eight succeeded. A null result is accepted.
    lib->m_setErrorCallback = reinterpret_cast<PadlinkSetErrorCallbackFn>(l.resolve("SetErrorCallback"));
    return lib;
}

PadLibrary::~PadLibrary() = default;

QString PadLibrary::fileName() const
{
#if defined(Q_OS_UNIX)
    return m_module ? m_module->path : QString();
#else
    return m_module ? m_module->path() : QString();
#endif
}

QString padLibBaseName() { return QStringLiteral("padlinkd"); }

void setPadLibDirectory(const QString &directory)
{
    state().directory = directory;
    state().directorySet = true;
}

QString padLibDirectory()
{
    if (state().directorySet)
        return state().directory;
    // Without a QCoreApplication there is no program folder, so only the bare name is tried.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

int LoadPadLib()
{
    PadLibState &s = state();
    // An existing instance returns 0 at once and leaves the last error untouched.
    if (s.library)
        return 0;
    s.error.clear();
    QStringList candidates;
    const QString dir = padLibDirectory();
    if (!dir.isEmpty())
        candidates << QDir(dir).filePath(padLibBaseName());
    candidates << padLibBaseName();
    QStringList errors;
    for (const QString &file : candidates) {
        QString error;
        std::unique_ptr<PadLibrary> lib = PadLibrary::load(file, &error);
        if (lib) {
            s.library = std::move(lib);
            return 0;
        }
        // One message per candidate; two failures read "first; second".
        errors << error;
        // A file that loaded but lacks an entry point is the answer; do not
        // go on to another copy elsewhere.
        if (error.startsWith(QLatin1String("missing entry point")))
            break;
    }
    s.error = errors.join(QStringLiteral("; "));
    return 1;
}

// Receivers that still hold a share keep the file mapped.
void UnloadPadLib() { state().library.reset(); }

std::shared_ptr<PadLibrary> PadLib() { return state().library; }

QString padLibError() { return state().error; }

} // namespace qs
