/*
 * CommandTable keeps Commands in insertion order, finds one by exact name and dispatches the first
 * argument to it, handing over the remaining words. usageError prints one command's usage.
 * escapedForTerminal and escapedField make text safe to print as plain or tab-separated output.
 */
#include "commandtable.h"

namespace qs::admin {

void CommandTable::add(Command command) { m_commands.push_back(std::move(command)); }

// Linear search; if two commands share a name, the first added wins.
const Command *CommandTable::find(const QString &name) const
{
    for (const Command &c : m_commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

int CommandTable::dispatch(const QStringList &arguments, Output &output) const
{
    // With no arguments, usage goes to err with the usage exit code; "help" or "--help" prints it
    // to out and succeeds.
    if (arguments.isEmpty() || arguments.first() == QLatin1String("help") || arguments.first() == QLatin1String("--help")) {
        printUsage(arguments.isEmpty() ? output.err : output.out);
        return arguments.isEmpty() ? kExitUsage : kExitOk;
    }
    const Command *command = find(arguments.first());
    if (!command) {
        output.err << "unknown command: " << arguments.first() << '\n';
        printUsage(output.err);
        return kExitUsage;
    }
    // The command receives only the words after its name.
    return command->run(arguments.mid(1), output);
}

void CommandTable::printUsage(QTextStream &stream) const
{
    stream << "usage: quizstage-admin COMMAND ARGUMENTS\n";
    for (const Command &c : m_commands)
        stream << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
}

int usageError(const Command &command, Output &output)
{
    output.err << "usage: quizstage-admin " << command.name << ' ' << command.usage << '\n';
    return kExitUsage;
}

QString escapedForTerminal(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph) {
            out += c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                       : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

// Backslashes are doubled first, so an escape made from a tab stays distinct from text that
// already held a backslash and t. A real tab, newline or CR therefore never splits a tab-separated
// field; other controls are escaped by escapedForTerminal.
QString escapedField(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return escapedForTerminal(out);
}

} // namespace qs::admin
