#pragma once
// Runs quizstage-admin commands in process for a test: a command table with
// the given groups, the arguments dispatched, the output split in lines.
#include "commandtable.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <initializer_list>

namespace qs::admin::test {

struct CommandResult
{
    int code = -1;
    QStringList lines; // stdout, without empty lines
    QString err;
};

using CommandGroup = void (*)(CommandTable &);

inline CommandResult runCommand(std::initializer_list<CommandGroup> groups, const QStringList &args)
{
    CommandTable table;
    for (CommandGroup add : groups)
        add(table);
    QString out, err;
    CommandResult r;
    {
        QTextStream o(&out), e(&err);
        Output output {o, e};
        r.code = table.dispatch(args, output);
    }
    r.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = err;
    return r;
}

} // namespace qs::admin::test
