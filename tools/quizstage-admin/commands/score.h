#pragma once
// The "score" command group of the admin tool: scores for organisers and
// scripts, through the same bookkeeping as the stage screens.
//
//   score add DIR GROUP ROUND CATEGORY AMOUNT [--subtract]
//   score adjust DIR GROUP ROUND CATEGORY AMOUNT [--subtract]
//   score total DIR GROUP
//   score show DIR
//   score reset DIR
//   score log DIR
//   score undo DIR [JOURNAL_ID]
//
// DIR is the program folder (its Res/database/qzbank.db is used).
#include <QString>
#include <QStringList>

class QTextStream;

namespace qs {

// Runs one score command; `args` are the words after "score". Results go to
// `out`, messages to `err`. Returns the exit code: 0 done, 1 failed, 2 bad
// usage.
int runScoreCommand(const QStringList &args, QTextStream &out, QTextStream &err);
// The same on the process's stdout and stderr (UTF-8).
int runScoreCommand(const QStringList &args);
// One line per sub-command, for the tool's help text.
QString scoreCommandUsage();

namespace admin {
class CommandTable;
// Adds the "score" command to quizstage-admin (listed in commandgroups.def).
void registerScoreCommands(CommandTable &table);
} // namespace admin

} // namespace qs
