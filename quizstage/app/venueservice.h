#pragma once
// The stage program's venue web service: started from the QS_WEB settings
// when QS_WEB_ENABLED is 1, on the UI thread's event loop. What goes wrong
// (a taken port, an unreadable database) is a text for the operator; the
// show goes on without the pages.
#include "web/webservice.h"
#include "web/websettings.h"

#include <QString>
#include <memory>

namespace qs {

class TDM;
class VenueSite;

class VenueService
{
public:
    explicit VenueService(TDM &dm);
    ~VenueService();

    // True when the service runs or is off by the settings; false with the
    // operator's text otherwise.
    bool start(QString *problem);
    const WebSettings &settings() const { return m_settings; }
    WebService &web() { return m_web; }

private:
    TDM &m_dm;
    WebSettings m_settings;
    WebService m_web;
    std::unique_ptr<VenueSite> m_site;
};

} // namespace qs
