// Command group "ini": read and write keys of the settings file as the
// program does.
#include "commandtable.h"

#include "core/numbers.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/settingscheck.h"

#include <QDir>
#include <QRegularExpression>

namespace qs::admin {

namespace {

// Why `value` cannot be stored in the key, or an empty string.
QString refusal(const QString &section, const QString &key, const QString &value)
{
    const QString v = value.trimmed();
    switch (settingKind(section, key)) {
    case SettingKind::Integer:
        return strToIntStrict(v) ? QString() : QStringLiteral("needs a whole number or a $ colour");
    case SettingKind::Boolean:
        return v == QLatin1String("0") || v == QLatin1String("1") ? QString() : QStringLiteral("needs 1 or 0");
    case SettingKind::Time: {
        static const QRegularExpression time(QStringLiteral("^\\d{2}:[0-5]\\d$"));
        return time.match(v).hasMatch() ? QString() : QStringLiteral("needs a time mm:ss");
    }
    case SettingKind::Text:
        break;
    }
    return QString();
}

int ini(const QStringList &args, Output &output, const Command &self)
{
    const QString action = args.value(0);
    if (action == QLatin1String("get") && args.size() == 4) {
        // Trimmed, with the catalogue default for a missing key, as the
        // screens read it.
        const Settings settings {ProgramFolder(args.at(1))};
        output.out << escapedForTerminal(settings.readString(args.at(2), args.at(3))) << '\n';
        return kExitOk;
    }
    if (action == QLatin1String("set") && args.size() == 5) {
        const QString &section = args.at(2), &key = args.at(3), &value = args.at(4);
        const QString why = refusal(section, key, value);
        if (!why.isEmpty()) {
            output.err << "refused: [" << section << "] " << key << ' ' << why << '\n';
            return kExitFailed;
        }
        const Settings settings {ProgramFolder(args.at(1))};
        QString error;
        if (!settings.write(section, key, value, &error)) {
            // A value the file cannot hold is refused, not stored as '?'.
            output.err << "refused: " << escapedForTerminal(error) << " (" << QDir::toNativeSeparators(settings.path())
                       << " unchanged)\n";
            return kExitFailed;
        }
        return kExitOk;
    }
    return usageError(self, output);
}

} // namespace

void registerIniCommands(CommandTable &table)
{
    Command command {QStringLiteral("ini"),
                     QStringLiteral("get DIR SECTION KEY | set DIR SECTION KEY VALUE"),
                     QStringLiteral("a key of Res.ini as the program reads it (default applied); set keeps the file's encoding"),
                     {}};
    command.run = [command](const QStringList &args, Output &output) { return ini(args, output, command); };
    table.add(command);
}

} // namespace qs::admin
