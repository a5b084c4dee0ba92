#pragma once
// The show log's categories: what happened on stage, by subsystem. Info and
// above are on by default and land in the show log (showlog.h); debug stays
// off unless QT_LOGGING_RULES turns it on ("qs.input.debug=true").
#include <QLoggingCategory>

namespace qs {

Q_DECLARE_LOGGING_CATEGORY(lcInput)   // "qs.input": handsets, ports, keypads
Q_DECLARE_LOGGING_CATEGORY(lcScoring) // "qs.scoring": score changes and refusals
Q_DECLARE_LOGGING_CATEGORY(lcData)    // "qs.data": other writes to the contest
Q_DECLARE_LOGGING_CATEGORY(lcWeb)     // "qs.web": the venue service
Q_DECLARE_LOGGING_CATEGORY(lcMedia)   // "qs.media": sound, video, slides
Q_DECLARE_LOGGING_CATEGORY(lcUi)      // "qs.ui": the program, notices to the operator

} // namespace qs
