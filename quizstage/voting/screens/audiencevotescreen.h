#pragma once
// The audience vote TF_GZTP (code 24, "GZTP"): a bar chart of how many
// members chose each fixed option (TP_SZ), the members' votes stored for
// group G in the current round when it opens, and the audience keypads'
// datagrams (UDP 1234) recorded while it is open. Closes on a double click
// on the background, the corner label or Esc.
#include "votechart.h"

#include "voting/logic/audiencevote.h"

#include "core/ui/stagescreen.h"

#include <memory>

namespace qs {

class StageLabel;
class StagePanel;
class UdpHandsetLink;

class TF_GZTP : public StageScreen
{
    Q_OBJECT
public:
    explicit TF_GZTP(StageContext &context, QWidget *parent = nullptr);
    ~TF_GZTP() override;

    void prepare(const QString &caller, const QString &group, const QString &module);
    int inp(const QString &caller, const QString &group, const QString &module);

    // Redraws the chart from the members' votes.
    void drawChart();
    VoteChart *chart() const { return m_chart; }
    AudienceVoteRecorder *recorder() const { return m_recorder.get(); }
    UdpHandsetLink *link() const { return m_link.get(); }
    QWidget *lamp() const { return m_lamp; }
    const AudienceStoreResult &storeResult() const { return m_store; }
    static QRect cornerRect() { return QRect(1024 - 60, 768 - 60, 60, 60); }

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StagePanel *m_chartPanel = nullptr;
    VoteChart *m_chart = nullptr;
    QWidget *m_lamp = nullptr;
    std::unique_ptr<AudienceVoteRecorder> m_recorder;
    std::unique_ptr<UdpHandsetLink> m_link;
    AudienceStoreResult m_store;
};

} // namespace qs
