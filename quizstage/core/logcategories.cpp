/*
 * Defines the show log's six categories, each enabled from info upward.
 */
#include "logcategories.h"

namespace qs {

// QtInfoMsg as the default level drops debug messages unless the logging rules enable them.
Q_LOGGING_CATEGORY(lcInput, "qs.input", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScoring, "qs.scoring", QtInfoMsg)
Q_LOGGING_CATEGORY(lcData, "qs.data", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWeb, "qs.web", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMedia, "qs.media", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "qs.ui", QtInfoMsg)

} // namespace qs
