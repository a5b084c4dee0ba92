// Hooks the score commands into quizstage-admin's command table. Kept apart
// from adminscore.cpp so that users of the run function need nothing of the
// tool.
#include "adminscore.h"

#include "commandtable.h"

namespace qs::admin {

void registerScoreCommands(CommandTable &table)
{
    table.add({QStringLiteral("score"), QStringLiteral("add|adjust|total|show|log DIR ..."),
               QStringLiteral("record, total, list and audit group scores (quizstage-admin score help)"),
               [](const QStringList &args, Output &output) { return qs::runScoreCommand(args, output.out, output.err); }});
}

} // namespace qs::admin
