#include "questioncontrol.h"

#include "core/contestvalues.h"
#include "core/datamodule.h"

namespace qs {

void BasicQuestionControl::prepareBuzzIn()
{
    // Free buzzing ("4") opens at once; the other procedures wait for "预备".
    const bool free = buzzModeOf(m_dm.ShengYin.QDQ_QDFS) == BuzzMode::Free;
    m_dm.BuzzPhase = buzzPhaseValue(free ? BuzzPhase::Open : BuzzPhase::Shown);
}

void BasicQuestionControl::prepareAnswerTimer() { m_dm.BuzzPhase = buzzPhaseValue(BuzzPhase::Answering); }

void BasicQuestionControl::startQuickAnswer() { m_dm.BuzzPhase = buzzPhaseValue(BuzzPhase::Answering); }

bool BasicQuestionControl::runCommand(const QString &) { return false; }

} // namespace qs
