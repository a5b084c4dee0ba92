/*
 * Builds the question screen's buzz settings from a ShengYin record field by field, starting from
 * the defaults of BuzzSettings. It also answers the model questions by passing the stored model
 * names to the model table.
 */
#include "buzzsettings.h"

#include "core/numbers.h"
#include "input/buzzermodels.h"

namespace qs {

EarlyPressRule earlyPressRuleOf(const QString &text)
{
    // Only "先判" after trimming selects JudgeAtOnce; any other text, including empty text, queues
    // early presses.
    return text.trimmed() == QStringLiteral("先判") ? EarlyPressRule::JudgeAtOnce : EarlyPressRule::Queue;
}

BuzzSettings BuzzSettings::fromShengYin(const TShengYin &s)
{
    BuzzSettings b;
    b.model = s.QDQ_XH;
    b.votingModel = s.TPQ_XH;
    b.mode = buzzModeOf(s.QDQ_QDFS);
    b.earlyPresses = earlyPressRuleOf(s.QDQ_QDWLPD);
    // When strToIntStrict gives no value, hostUnit becomes empty rather than keeping the default
    // of 10.
    const auto host = strToIntStrict(s.QDQ_ZKIDH);
    b.hostUnit = host ? std::optional<int>(*host) : std::nullopt;
    b.buzzWindow = s.QDQ_XS;
    b.timerDisplayUnit = s.QDQ_JSPH;
    b.direction = timingDirectionOf(s.JS_JM_JSFS);
    b.warningThreshold = s.JS_JM_DJSTS;
    b.readySound = s.QDQ_YBSY;
    b.warningSound = s.JS_JM_DJSTSSY;
    b.timeUpSound = s.QDQ_DTSJDSY;
    b.addSound = s.QDQ_JFTSY;
    b.deductSound = s.QDQ_JFTSY1;
    b.keypadSuccess = s.QDQ_Success;
    b.keypadFailure = s.QDQ_Failure;
    return b;
}

bool BuzzSettings::isKtb40() const { return model == model::ktb40(); }
bool BuzzSettings::isKtb50() const { return model == model::ktb50(); }
// KTB-35 is recognised by the model table's keypad-indication capability rather than by a name
// comparison.
bool BuzzSettings::isKtb35() const { return hasKeypadIndications(model); }
bool BuzzSettings::ktb50Family() const { return isKtb50Family(model, votingModel); }

} // namespace qs
