/*
 * Sends group scores to the contestant handsets, or reads their scores back, through a HandsetHub
 * built from the given serial and keypad links. The buzzer model in the settings chooses the
 * route: serial score frames or keypad records. walk() handles one target at a time; each visit
 * gets a `next` callback that starts the following visit. The final `done` is kept in m_done and
 * called once by finish(), either at the end of the walk or on close(). The hub's link lamp is
 * mirrored in m_open, and lampChanged is emitted only when it changes.
 */
#include "handsetscorelink.h"

#include "core/clock/scheduler.h"
#include "core/datamodule.h"
#include "core/numbers.h"
#include "input/buzzermodels.h"
#include "input/handsethub.h"
#include "input/keypadlink.h"
#include "input/keypadrecords.h"
#include "input/serialframes.h"
#include "input/seriallink.h"

#include <QPointer>

namespace qs {

HandsetScoreLink::HandsetScoreLink(TDM &dm, std::unique_ptr<SerialLink> serial, std::unique_ptr<KeypadLink> keypad,
                                   QObject *parent)
    : QObject(parent)
    , m_dm(dm)
    , m_factory(std::make_unique<GivenLinkFactory>(std::move(serial), std::move(keypad)))
    , m_scheduler(std::make_unique<QtScheduler>())
    , m_hub(std::make_unique<HandsetHub>(*m_factory, *m_scheduler, dm.dialogs()))
{
    // m_open follows the hub's link lamp. setOpen() filters out repeats, so the signal fires only
    // when the state changes.
    connect(m_hub.get(), &HandsetHub::lampsChanged, this, [this] {
        if (m_open || m_hub->linkLamp())
            setOpen(m_hub->linkLamp());
    });
}

HandsetScoreLink::~HandsetScoreLink()
{
    m_done = {}; // whoever waited for the walk may be gone already
    close();
}

SerialLink *HandsetScoreLink::serial() const { return m_hub->serial(); }
KeypadLink *HandsetScoreLink::keypad() const { return m_hub->keypad(); }

void HandsetScoreLink::setWaitMs(int ms)
{
    // A negative wait is clamped to 0. It is stored so that open() applies it again when the hub
    // reopens.
    m_waitMs = qMax(0, ms);
    m_hub->queue().setPauseMs(m_waitMs);
}

bool HandsetScoreLink::serialModel() const { return takesRoundMenuScoreFrames(m_dm.ShengYin.QDQ_XH); }

bool HandsetScoreLink::keypadModel() const { return isRoundMenuKeypadModel(m_dm.ShengYin.QDQ_XH); }

void HandsetScoreLink::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    emit lampChanged(open);
}

bool HandsetScoreLink::open()
{
    const TShengYin &s = m_dm.ShengYin;
    // A port name that is blank or only whitespace stops the open with a notice, and the hub is
    // left untouched.
    if (s.QDQ_COM.trimmed().isEmpty()) {
        m_dm.dialogs().notify(QStringLiteral("当前串口号为空，请设置串口号"));
        return false;
    }
    m_hub->queue().setPauseMs(m_waitMs);
    m_hub->open(HandsetHubSettings::fromShengYin(s, PortUse::RoundMenu));
    setOpen(m_hub->linkLamp());
    return true;
}

void HandsetScoreLink::close()
{
    m_hub->close(); // drops the walk's pending sends
    setOpen(false);
    // Clears busy and calls any pending `done`, so a walk cut short by close() still reports that
    // it finished.
    finish();
}

void HandsetScoreLink::finish()
{
    m_busy = false;
    // The callback is moved out and reset before it is called, so if it starts a new walk or calls
    // close(), it cannot run twice.
    if (std::function<void()> done = std::move(m_done)) {
        m_done = {};
        done();
    }
}

void HandsetScoreLink::sendOne(const GroupTarget &target, std::function<void()> next)
{
    HandsetSendQueue &queue = m_hub->queue();
    // Serial models: the frame is queued, with a notice if it fails, and `next` is queued behind
    // it.
    if (serialModel()) {
        const QByteArray frame = scoreDisplayFrame(target.handset, target.value);
        queue.frame([this, frame] { return m_hub->writeFrame(frame); },
                    [this](bool sent) {
                        if (!sent)
                            m_dm.dialogs().notify(QStringLiteral("该选手无设备！"));
                    });
        queue.step(std::move(next));
        return;
    }
    if (keypadModel()) {
        const auto report = [this, target] {
            m_dm.dialogs().notify(QString::number(target.handset) + QStringLiteral("号无硬件或发送数据失败!"));
        };
        // With no open keypad, the error notice, a pause and `next` are all queued, so the walk
        // still moves on in queue order.
        if (!m_hub->keypad() || !m_hub->keypad()->isOpen()) {
            queue.step(report);
            queue.pause();
            queue.step(std::move(next));
            return;
        }
        m_hub->queueQuery(keypadNumberRecord(target.handset, target.value),
                          [report, next](const std::optional<HandsetEvent> &reply) {
                              // A missing reply, or one that was not taken, only gives a notice;
                              // `next` always runs, so one bad handset does not stop the walk.
                              if (!reply || !reply->took)
                                  report();
                              next();
                          });
        return;
    }
    // Any other model sends nothing and moves straight on.
    next();
}

void HandsetScoreLink::walk(qsizetype count, std::function<void(qsizetype, std::function<void()>)> visit,
                            std::function<void()> done)
{
    m_busy = true;
    m_done = std::move(done);
    // The step holds only a weak pointer to itself, to avoid a cycle. m_walk, and each pending
    // `next` callback, hold the strong references that keep it alive.
    auto index = std::make_shared<qsizetype>(0);
    auto step = std::make_shared<std::function<void()>>();
    QPointer<HandsetScoreLink> self(this);
    *step = [self, count, visit = std::move(visit), index, weak = std::weak_ptr<std::function<void()>>(step)] {
        if (!self)
            return;
        // Once `count` targets are done, the walk finishes; with count 0 it finishes on the first
        // call.
        if (*index >= count) {
            self->finish();
            return;
        }
        const auto next = weak.lock();
        // The index is read and then increased, so visits run for 0, 1, … count−1 in order.
        visit((*index)++, [next] {
            if (next)
                (*next)();
        });
    };
    m_walk = step;
    (*step)();
}

void HandsetScoreLink::sendScores(const QList<GroupTarget> &targets, std::function<void(GroupTarget &)> before,
                                  std::function<void()> done)
{
    // One group at a time: its turn starts (`before`) when the one before
    // it is done, so each group's sends follow its own record.
    QPointer<HandsetScoreLink> self(this);
    walk(
        targets.size(),
        [self, targets, before](qsizetype i, std::function<void()> next) {
            // A copy, so `before` can change the target without changing the caller's list.
            GroupTarget target = targets[i];
            if (before)
                before(target);
            // `before` may have destroyed this link, so it is checked again before sending.
            if (!self)
                return;
            self->sendOne(target, std::move(next));
        },
        std::move(done));
}

void HandsetScoreLink::readOne(const GroupTarget &target, std::function<void(int, int)> store, std::function<void()> next)
{
    const int group = target.number;
    const int handset = target.handset;
    const auto report
        = [this, handset] { m_dm.dialogs().notify(QString::number(handset) + QStringLiteral("号无硬件或读取数据失败!")); };
    // Only a QueryReply whose trimmed text parses strictly as an integer counts as a value.
    const auto valueOf = [](const std::optional<HandsetEvent> &reply) -> std::optional<int> {
        if (!reply || reply->kind != HandsetEvent::Kind::QueryReply)
            return std::nullopt;
        return strToIntStrict(reply->text.trimmed());
    };
    HandsetSendQueue &queue = m_hub->queue();
    if (!m_hub->keypad() || !m_hub->keypad()->isOpen()) {
        queue.step(report);
        queue.pause();
        queue.step(std::move(next));
        return;
    }
    QPointer<HandsetScoreLink> self(this);
    m_hub->queueQuery(keypadQueryRecord(handset),
                      [self, group, handset, store, next, report, valueOf](const std::optional<HandsetEvent> &first) {
                          if (!self)
                              return;
                          // An invalid first answer gives a notice and skips the second query.
                          if (!valueOf(first)) {
                              report();
                              next();
                              return;
                          }
                          // The first answer wakes the handset; the second is its score.
                          self->m_hub->queueQuery(
                              keypadQueryRecord(handset),
                              [group, store, next, report, valueOf](const std::optional<HandsetEvent> &second) {
                                  // The score is stored under the group number, not the handset
                                  // number.
                                  if (const auto value = valueOf(second))
                                      store(group, *value);
                                  else
                                      report();
                                  next();
                              });
                      });
}

void HandsetScoreLink::readScores(const QList<GroupTarget> &targets, std::function<void(int, int)> store,
                                  std::function<void()> done)
{
    QPointer<HandsetScoreLink> self(this);
    walk(
        targets.size(),
        [self, targets, store](qsizetype i, std::function<void()> next) { self->readOne(targets[i], store, std::move(next)); },
        std::move(done));
}

} // namespace qs
