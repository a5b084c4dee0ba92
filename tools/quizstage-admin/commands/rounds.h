#pragma once
// "questions reset DIR ROUND [STNO...]": asked questions of a round back to
// unasked. The question bank's "questions" command runs it.
#include "commandtable.h"

namespace qs::admin {

// `args` are the words after "reset"; `self` is the command for its usage.
int runQuestionsReset(const QStringList &args, Output &output, const Command &self);

// "rounds list|add|set|delete|reset DIR ...": the round list of the back
// office (backoffice.cpp). `args` start with the sub-command.
int runRoundSettings(const QStringList &args, Output &output, const Command &self);

} // namespace qs::admin
