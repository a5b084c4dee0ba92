#include "questioncontrol.h"

#include "core/datamodule.h"

namespace qs {

void BasicQuestionControl::prepareBuzzIn()
{
    // Free buzzing ("4") opens at once; the other procedures wait for "预备".
    m_dm.BuzzPhase = m_dm.ShengYin.QDQ_QDFS == QLatin1String("4") ? 3 : 1;
}

void BasicQuestionControl::prepareAnswerTimer()
{
    m_dm.BuzzPhase = 4;
}

void BasicQuestionControl::startQuickAnswer()
{
    m_dm.BuzzPhase = 4;
}

bool BasicQuestionControl::runCommand(const QString &)
{
    return false;
}

} // namespace qs
