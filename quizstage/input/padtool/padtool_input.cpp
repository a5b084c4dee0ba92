// padtool subcommands of the handset input layer:
//
//   padtool wired-decode --model MODEL [--home DIR] EVENT...
//   padtool wired-encode score DISPLAY VALUE
//   padtool wired-encode reset --model MODEL
//   padtool udp-decode judge|audience HEX
//
// The output is an interface for scripts and tests: keep it stable.
#include "padtool_registry.h"

#include "core/contestdb.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "input/contestantlookup.h"
#include "input/serialdecoder.h"
#include "input/serialframes.h"
#include "input/udpdatagrams.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace qs;

// Writes the line as UTF-8, followed by a newline, on stdout.
void out(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void err(const QString &line)
{
    std::fputs(("padtool: " + line).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

// Skips argv[0].
QStringList argumentsOf(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// Takes "--name VALUE" out of args; nullopt when absent, empty when the
// value is missing.
std::optional<QString> takeOption(QStringList &args, const QString &name, bool *missingValue)
{
    // Only the first occurrence is taken. A name with no value sets the flag but stays in args,
    // and nothing here clears the flag, so one flag can collect results across several calls.
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return std::nullopt;
    if (i + 1 >= args.size()) {
        *missingValue = true;
        return QString();
    }
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

int wiredDecode(int argc, char **argv)
{
    int qtArgc = 1;
    // argc is 1, so Qt parses none of the tool's own options.
    QCoreApplication app(qtArgc, argv);
    QStringList args = argumentsOf(argc, argv);
    bool missingValue = false;
    const std::optional<QString> model = takeOption(args, QStringLiteral("--model"), &missingValue);
    const std::optional<QString> home = takeOption(args, QStringLiteral("--home"), &missingValue);
    // No --model, either option lacking its value, or no events left all print usage and exit 2.
    if (!model || missingValue || args.isEmpty()) {
        err(QStringLiteral("usage: padtool wired-decode --model MODEL [--home DIR] EVENT..."));
        return 2;
    }

    QString votingModel;
    // Without --home the voting model stays empty, the host unit comes from the catalogue default,
    // and lookup stays null.
    QString hostUnit = Settings::catalogueDefault(QStringLiteral("QDQ"), QStringLiteral("QDQ_ZKIDH"));
    std::unique_ptr<SqlContestantLookup> lookup;
    const QString connection = QStringLiteral("padtool-wired-decode");
    if (home) {
        if (!QFileInfo(*home).isDir()) {
            err(QStringLiteral("no such folder: %1").arg(*home));
            return 1;
        }
        const ProgramFolder folder(*home);
        const Settings settings(folder);
        votingModel = settings.readString(QStringLiteral("TP"), QStringLiteral("TPQ_XH"));
        hostUnit = settings.readString(QStringLiteral("QDQ"), QStringLiteral("QDQ_ZKIDH"));
        QString error;
        QSqlDatabase db = ContestDatabase::open(folder.databaseFile(), connection, &error);
        if (!db.isOpen()) {
            err(QStringLiteral("cannot open the contest database: %1").arg(error));
            return 1;
        }
        lookup = std::make_unique<SqlContestantLookup>(db);
    }

    int status = 0;
    {
        // The inner scope destroys the decoder, which holds lookup's pointer, before lookup is
        // reset and the connection is closed.
        SerialDecoder decoder(SerialDecoderConfig::fromSettings(*model, votingModel, hostUnit), lookup.get(),
                              [](const QString &message) { err(QStringLiteral("message ") + message); });
        // Each argument is fed as its own chunk. The first one that is not hex stops the loop with
        // status 2, but lines already printed remain.
        for (const QString &event : args) {
            QByteArray bytes;
            if (!parseHexBytes(event, bytes)) {
                err(QStringLiteral("not hex bytes: %1").arg(event));
                status = 2;
                break;
            }
            for (const BuzzerEvent &e : decoder.feed(bytes))
                out(describe(e));
        }
    }
    lookup.reset();
    if (home)
        ContestDatabase::close(connection);
    std::fflush(stdout);
    return status;
}

bool toInt(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

int wiredEncode(int argc, char **argv)
{
    QStringList args = argumentsOf(argc, argv);
    const QString usage = QStringLiteral("usage: padtool wired-encode score DISPLAY VALUE | reset --model MODEL");
    if (args.isEmpty()) {
        err(usage);
        return 2;
    }
    const QString what = args.takeFirst();
    if (what == QLatin1String("score")) {
        int display = 0;
        int value = 0;
        // Both numbers must parse as integers and nothing may follow them.
        if (args.size() != 2 || !toInt(args[0], display) || !toInt(args[1], value)) {
            err(usage);
            return 2;
        }
        out(hexBytes(scoreDisplayFrame(display, value)));
        return 0;
    }
    if (what == QLatin1String("reset")) {
        bool missingValue = false;
        const std::optional<QString> model = takeOption(args, QStringLiteral("--model"), &missingValue);
        // Reset takes --model and nothing else; leftover arguments print usage.
        if (!model || missingValue || !args.isEmpty()) {
            err(usage);
            return 2;
        }
        out(hexBytes(resetFrame(serialFormatFor(*model))));
        return 0;
    }
    err(usage);
    return 2;
}

int udpDecode(int argc, char **argv)
{
    QStringList args = argumentsOf(argc, argv);
    const QString usage = QStringLiteral("usage: padtool udp-decode judge|audience HEX");
    if (args.size() < 2) {
        err(usage);
        return 2;
    }
    const QString kind = args.takeFirst();
    QByteArray bytes;
    // The remaining arguments are joined with spaces, so the hex may be split across several
    // arguments.
    if (!parseHexBytes(args.join(QLatin1Char(' ')), bytes)) {
        err(QStringLiteral("not hex bytes: %1").arg(args.join(QLatin1Char(' '))));
        return 2;
    }
    if (kind == QLatin1String("judge")) {
        const std::optional<JudgeDatagram> d = parseJudgeDatagram(bytes);
        if (!d) {
            err(QStringLiteral("datagram ignored"));
            return 1;
        }
        // A datagram that does not parse exits 1. Count, keys and text are printed only for
        // Digits.
        out(QStringLiteral("kind=%1").arg(d->kind));
        if (d->hasKeypadId)
            out(QStringLiteral("keypad=%1").arg(d->keypadId));
        if (d->kind == JudgeDatagram::Digits) {
            out(QStringLiteral("count=%1").arg(d->keys.size()));
            out(QStringLiteral("keys=%1").arg(hexBytes(d->keys)));
            out(QStringLiteral("text=%1").arg(d->keyText()));
        }
        return 0;
    }
    if (kind == QLatin1String("audience")) {
        const std::optional<AudienceDatagram> d = parseAudienceDatagram(bytes);
        if (!d) {
            err(QStringLiteral("datagram ignored"));
            return 1;
        }
        out(QStringLiteral("keypad=%1").arg(d->keypadId));
        out(QStringLiteral("choices=%1").arg(d->choices));
        out(QStringLiteral("letters=%1").arg(d->letters()));
        return 0;
    }
    err(usage);
    return 2;
}

} // namespace

// Registers each subcommand with its name, usage line and handler.
PADTOOL_COMMAND(wiredDecode, "wired-decode", "wired-decode --model MODEL [--home DIR] EVENT...", wiredDecode);
PADTOOL_COMMAND(wiredEncode, "wired-encode", "wired-encode score DISPLAY VALUE | reset --model MODEL", wiredEncode);
PADTOOL_COMMAND(udpDecode, "udp-decode", "udp-decode judge|audience HEX", udpDecode);
