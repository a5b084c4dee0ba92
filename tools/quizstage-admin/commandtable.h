#pragma once
// The commands of quizstage-admin: a small table from the first argument to
// the function that runs it.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

namespace qs::admin {

// Exit codes of every command.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1, // the command ran and found or met a problem
    kExitUsage = 2,  // wrong arguments
};

// Where a command writes: results to `out`, errors to `err` (both UTF-8).
struct Output
{
    QTextStream &out;
    QTextStream &err;
};

struct Command
{
    QString name;    // the first argument: "new-contest"
    QString usage;   // arguments after the name: "DIR [--demo]"
    QString summary; // one line for the usage text
    // Runs with the arguments after the name; returns the exit code.
    std::function<int(const QStringList &args, Output &output)> run;
};

class CommandTable
{
public:
    void add(Command command);
    const Command *find(const QString &name) const;
    // Runs the command named by arguments[0] with the rest; prints the usage
    // text and returns kExitUsage when there is none.
    int dispatch(const QStringList &arguments, Output &output) const;
    void printUsage(QTextStream &stream) const;

private:
    std::vector<Command> m_commands;
};

// Text from a contest folder (names, values, paths) made safe to print:
// control and formatting characters (escape sequences, line breaks,
// direction overrides) are written as \xNN or \uNNNN.
QString escapedForTerminal(const QString &text);

// A text printed as one tab-separated field: backslash, tab, newline and
// carriage return as "\\", "\t", "\n", "\r", other control characters as
// escapedForTerminal writes them.
QString escapedField(const QString &text);

// A command's own usage error: "usage: quizstage-admin NAME USAGE".
int usageError(const Command &command, Output &output);

} // namespace qs::admin
