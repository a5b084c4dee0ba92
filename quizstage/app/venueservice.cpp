/*
 * Starts the venue web service when the settings enable it. The settings are read once, in the
 * constructor. start() builds the site over the data module's bulletin and database, then opens
 * the listening socket. On any failure the site is dropped and the operator's text is returned.
 */
#include "venueservice.h"

#include "core/datamodule.h"
#include "web/venuesite.h"

#include <QDebug>

namespace qs {

VenueService::VenueService(TDM &dm)
    : m_dm(dm)
    , m_settings(WebSettings::read(dm.settings()))
{
}

VenueService::~VenueService() = default;

bool VenueService::start(QString *problem)
{
    // Off counts as success, and the problem text is left untouched.
    if (!m_settings.enabled)
        return true;
    // The event title of the title screen names the contest on the pages.
    const QString contest = m_dm.settings().readString(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_HDBT"));
    m_site = std::make_unique<VenueSite>(m_web, m_dm.bulletin(), m_settings);
    // The site opens before the server starts. The || stops at the first failure, so the server
    // never listens without a site.
    if (!m_site->open(m_dm.db().databaseName(), contest, problem) || !m_web.start(m_settings, problem)) {
        m_site.reset();
        qWarning().noquote() << "venue web service not started:" << (problem ? *problem : QString());
        return false;
    }
    qInfo().noquote() << "venue web service on port" << m_web.port() << ':' << m_settings.pageUrls().join(QLatin1Char(' '));
    return true;
}

} // namespace qs
