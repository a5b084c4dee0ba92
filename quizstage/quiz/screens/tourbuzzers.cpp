/*
 * While it lives, points the data module's buzzer settings at KTB-40 buzzers with the given mode
 * and a COM1 fallback, then writes the saved copy back on destruction.
 */
#include "tourbuzzers.h"

#include "core/ui/stagecontext.h"
#include "input/linkfactory.h"

namespace qs {

WiredTourBuzzers::WiredTourBuzzers(StageContext &context, const QString &mode)
    : m_dm(context.dm)
    , m_saved(context.dm.ShengYin)
    , m_fakes(dynamic_cast<FakeLinks *>(context.links()))
{
    TShengYin &s = m_dm.ShengYin;
    s.QDQ_XH = QStringLiteral("KTB-40型抢答器");
    s.TPQ_XH = QStringLiteral("KTB-40型抢答器");
    s.QDQ_QDFS = mode;
    if (s.QDQ_COM.trimmed().isEmpty())
        s.QDQ_COM = QStringLiteral("COM1");
    if (m_fakes)
        m_fakes->serial = nullptr;
}

WiredTourBuzzers::~WiredTourBuzzers() { m_dm.ShengYin = m_saved; }

} // namespace qs
