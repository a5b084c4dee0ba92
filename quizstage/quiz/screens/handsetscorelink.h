#pragma once
// The round menu's link to the contestants' handsets, for the score panel:
// score displays on the serial port ("KTB-50型抢答器") or wireless keypads
// through the keypad library ("KTB-35型抢答器"), on a HandsetHub. Sends and
// reads run one group after another on the hub's send queue, each followed
// by the handset wait (600 ms; a keypad's answer ends its wait): the stage
// never freezes while scores go out. A question screen opened meanwhile
// takes the port over; the walk holds until it is given back.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace qs {

class GivenLinkFactory;
class HandsetHub;
class KeypadLink;
class QtScheduler;
class SerialLink;
class TDM;

class HandsetScoreLink : public QObject
{
    Q_OBJECT
public:
    HandsetScoreLink(TDM &dm, std::unique_ptr<SerialLink> serial, std::unique_ptr<KeypadLink> keypad, QObject *parent = nullptr);
    ~HandsetScoreLink() override;

    void setWaitMs(int ms);
    int waitMs() const { return m_waitMs; }

    // "记分": opens the link of the buzzer model. Returns whether the score
    // panel shows (false only for an empty port setting, after telling the
    // operator). The lamp is red while the link is open.
    bool open();
    void close();
    bool isOpen() const { return m_open; }
    bool lampRed() const { return m_open; }
    bool isBusy() const { return m_busy; }

    bool serialModel() const;
    bool keypadModel() const;

    struct GroupTarget
    {
        int number = 0;  // groupno
        int handset = 0; // groupname.ID
        int value = 0;   // score to show
    };
    // Shows each value on its group's handset, one after another; a handset
    // that does not take it is reported and the walk goes on. `before` runs
    // as each group's turn starts and may set the value (the panel records
    // the points, then shows and sends that group's new total).
    void sendScores(const QList<GroupTarget> &targets, std::function<void(GroupTarget &)> before, std::function<void()> done);
    // "读取分": asks each group's handset (addressed by its hardware ID, as
    // every send is) for its score, twice; `store` gets the group number
    // and the second answer. No answer is reported and the walk goes on.
    // The targets' values are not used.
    void readScores(const QList<GroupTarget> &targets, std::function<void(int group, int value)> store,
                    std::function<void()> done);

    SerialLink *serial() const;
    KeypadLink *keypad() const;
    HandsetHub &hub() const { return *m_hub; }

signals:
    void lampChanged(bool red);

private:
    void setOpen(bool open);
    void sendOne(const GroupTarget &target, std::function<void()> next);
    void readOne(const GroupTarget &target, std::function<void(int, int)> store, std::function<void()> next);
    // Runs `visit` for 0 .. count-1, each after the one before called its
    // `next`; then `done`. Busy until then.
    void walk(qsizetype count, std::function<void(qsizetype index, std::function<void()> next)> visit,
              std::function<void()> done);
    void finish();

    TDM &m_dm;
    std::unique_ptr<GivenLinkFactory> m_factory;
    std::unique_ptr<QtScheduler> m_scheduler;
    std::unique_ptr<HandsetHub> m_hub;
    int m_waitMs = 600;
    bool m_open = false;
    bool m_busy = false;
    std::function<void()> m_done;                  // the running walk's end
    std::shared_ptr<std::function<void()>> m_walk; // its next step
};

} // namespace qs
