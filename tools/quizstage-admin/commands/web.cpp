// Command group "web": the venue web service's settings of a contest folder
// and the addresses of its pages.
#include "commandtable.h"

#include "core/programfolder.h"
#include "core/settings.h"
#include "web/websettings.h"

#include <QDir>
#include <optional>

namespace qs::admin {

namespace {

// Reads a contest folder's venue web settings and applies --enable or --disable and --port; each
// option may be given once. A folder without a host PIN gets a random one. The settings are
// written back only if one of the three values changed. The state and PIN are then reported on
// err, leaving out with only the page URLs, one per line.
int web(const QStringList &args, Output &output, const Command &self)
{
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        return usageError(self, output);
    std::optional<bool> enable;
    std::optional<int> port;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // A second enable or disable option, such as "--enable --disable", falls through to the
        // usage error.
        if ((a == QLatin1String("--enable") || a == QLatin1String("--disable")) && !enable) {
            enable = a == QLatin1String("--enable");
        } else if (a == QLatin1String("--port") && !port && i + 1 < args.size()) {
            bool ok = false;
            const int n = args.at(++i).toInt(&ok);
            if (!ok || n < 1 || n > 65535) {
                output.err << "the port must be a number from 1 to 65535\n";
                return kExitUsage;
            }
            port = n;
        } else {
            return usageError(self, output);
        }
    }
    const QString dir = args.first();
    // The folder must exist; otherwise the exit code is failure and nothing is written.
    if (!QDir(dir).exists()) {
        output.err << "no contest folder at " << QDir::toNativeSeparators(dir) << '\n';
        return kExitFailed;
    }
    const Settings settings {ProgramFolder(dir)};
    WebSettings web = WebSettings::read(settings);
    const WebSettings before = web;
    if (enable)
        web.enabled = *enable;
    if (port)
        web.port = *port;
    // The host page needs a PIN; a folder without one gets one now.
    if (web.pin.isEmpty())
        web.pin = WebSettings::randomPin();
    // Running with no options on a folder that already has a PIN writes nothing.
    if (web.enabled != before.enabled || web.port != before.port || web.pin != before.pin) {
        QString error;
        if (!web.write(settings, &error)) {
            output.err << error << '\n';
            return kExitFailed;
        }
    }
    output.err << "web service " << (web.enabled ? "on" : "off") << ", port " << web.port << ", host PIN " << web.pin << '\n';
    for (const QString &url : web.pageUrls())
        output.out << url << '\n';
    return kExitOk;
}

} // namespace

void registerWebCommands(CommandTable &table)
{
    Command command {QStringLiteral("web"),
                     QStringLiteral("DIR [--enable|--disable] [--port N]"),
                     QStringLiteral("turns the venue web service on or off, sets its port, prints the pages' URLs"),
                     {}};
    // The Command is copied into its own run lambda so web() can print this usage on bad words.
    command.run = [command](const QStringList &args, Output &output) { return web(args, output, command); };
    table.add(command);
}

} // namespace qs::admin
