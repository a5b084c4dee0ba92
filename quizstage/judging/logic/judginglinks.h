#pragma once
// The judges' keypads of a scoring screen: a HandsetHub opened for the
// judging use (the keypad receiver on QDQ_COM for "KTB-60型评分器", UDP
// port 1234 for "KTB-60A", bound only while open) whose events go to the
// judges' panel in arrival order. What became of each arrival is told on
// `taken`; refusals, failed saves and the keypads' range replies also go to
// the operator's notices.
#include "judgepanel.h"

#include "input/handsethub.h"

#include <QObject>
#include <memory>

namespace qs {

class Dialogs;
class LinkFactory;
class Scheduler;
struct TShengYin;

class JudgingLinks : public QObject
{
    Q_OBJECT
public:
    JudgingLinks(JudgePanel &panel, LinkFactory &links, Scheduler &scheduler, Dialogs &dialogs, QObject *parent = nullptr);
    ~JudgingLinks() override;

    // Settings of the judging screen from the shared buzzer settings.
    static HandsetHubSettings settingsFor(const TShengYin &settings);
    bool open(const HandsetHubSettings &settings);
    void close();
    HandsetHub &hub() { return *m_hub; }
    // The lamp of the screen: the link is open.
    bool lamp() const;

signals:
    void taken(const qs::JudgePanel::Take &take);

private:
    void onEvent(const HandsetEvent &event);
    void tell(const QString &text);

    JudgePanel &m_panel;
    Dialogs &m_dialogs;
    std::unique_ptr<HandsetHub> m_hub;
};

} // namespace qs
