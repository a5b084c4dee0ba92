#include "handsetscorelink.h"

#include "core/datamodule.h"
#include "core/numbers.h"
#include "input/buzzermodels.h"
#include "input/keypadlink.h"
#include "input/keypadrecords.h"
#include "input/serialframes.h"
#include "input/seriallink.h"

#include <QTimer>

namespace qs {

namespace {
// Runs step(i, next) for i = 0 .. count-1, each step calling next() when it
// is done, then done(). Stops quietly when `context` is gone.
struct Walk
{
    QPointer<QObject> context;
    int count = 0;
    int index = 0;
    std::function<void(int, std::function<void()>)> step;
    std::function<void()> done;
};

void advance(const std::shared_ptr<Walk> &w)
{
    if (!w->context)
        return;
    if (w->index >= w->count) {
        if (w->done)
            w->done();
        return;
    }
    const int i = w->index++;
    w->step(i, [w] { advance(w); });
}

void walk(QObject *context, int count, std::function<void(int, std::function<void()>)> step, std::function<void()> done)
{
    auto w = std::make_shared<Walk>();
    w->context = context;
    w->count = count;
    w->step = std::move(step);
    w->done = std::move(done);
    advance(w);
}
} // namespace

HandsetScoreLink::HandsetScoreLink(TDM &dm, std::unique_ptr<SerialLink> serial, std::unique_ptr<KeypadLink> keypad,
                                   QObject *parent)
    : QObject(parent)
    , m_dm(dm)
    , m_serial(std::move(serial))
    , m_keypad(std::move(keypad))
{
}

HandsetScoreLink::~HandsetScoreLink()
{
    close();
}

void HandsetScoreLink::setWaitMs(int ms)
{
    m_waitMs = qMax(0, ms);
    if (m_keypad)
        m_keypad->setReplyWaitMs(m_waitMs);
}

bool HandsetScoreLink::serialModel() const
{
    return m_dm.ShengYin.QDQ_XH == model::ktb50();
}

bool HandsetScoreLink::keypadModel() const
{
    return m_dm.ShengYin.QDQ_XH == model::ktb35();
}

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
    if ((s.QDQ_XH == model::ktb40() || s.QDQ_XH == model::ktb50()) && m_serial)
        setOpen(m_serial->open(s.QDQ_COM, questionScreenBaud(s.QDQ_XH, s.TPQ_XH)));
    if (s.QDQ_COM.trimmed().isEmpty()) {
        m_dm.dialogs().information(QStringLiteral("当前串口号为空，请设置串口号"));
        return false;
    }
    if (s.QDQ_XH == model::ktb35() && m_keypad) {
        m_keypad->setReplyWaitMs(m_waitMs);
        const bool opened = m_keypad->open(s.QDQ_COM, s.QDQ_XH);
        setOpen(opened);
    }
    return true;
}

void HandsetScoreLink::close()
{
    if (m_serial && m_serial->isOpen())
        m_serial->close();
    if (m_keypad && m_keypad->isOpen())
        m_keypad->close();
    setOpen(false);
}

void HandsetScoreLink::sendOne(const GroupTarget &target, std::function<void()> next)
{
    if (serialModel()) {
        const bool sent = m_serial && m_serial->isOpen() && m_serial->write(scoreDisplayFrame(target.handset, target.value));
        if (!sent)
            m_dm.dialogs().warning(QStringLiteral("该选手无设备！"));
        QTimer::singleShot(m_waitMs, this, std::move(next));
        return;
    }
    if (keypadModel()) {
        const auto report = [this, target] {
            m_dm.dialogs().warning(QString::number(target.handset) + QStringLiteral("号无硬件或发送数据失败!"));
        };
        if (!m_keypad || !m_keypad->isOpen()) {
            report();
            QTimer::singleShot(m_waitMs, this, std::move(next));
            return;
        }
        m_keypad->query(keypadNumberRecord(target.handset, target.value),
                        [report, next](const std::optional<KeypadEvent> &reply) {
                            if (!reply || reply->kind != KeypadEvent::Kind::NumberAck || !reply->took)
                                report();
                            next();
                        });
        return;
    }
    next();
}

void HandsetScoreLink::sendScores(const QList<GroupTarget> &targets, std::function<void(GroupTarget &)> before,
                                  std::function<void()> done)
{
    m_busy = true;
    walk(
        this, int(targets.size()),
        [this, targets, before](int i, std::function<void()> next) {
            GroupTarget target = targets[i];
            if (before)
                before(target);
            sendOne(target, std::move(next));
        },
        [this, done] {
            m_busy = false;
            if (done)
                done();
        });
}

void HandsetScoreLink::readOne(int group, std::function<void(int, int)> store, std::function<void()> next)
{
    const auto report = [this, group] {
        m_dm.dialogs().warning(QString::number(group) + QStringLiteral("号无硬件或读取数据失败!"));
    };
    const auto valueOf = [](const std::optional<KeypadEvent> &reply) -> std::optional<int> {
        if (!reply || reply->kind != KeypadEvent::Kind::QueryReply)
            return std::nullopt;
        return strToIntStrict(reply->text.trimmed());
    };
    if (!m_keypad || !m_keypad->isOpen()) {
        report();
        QTimer::singleShot(m_waitMs, this, std::move(next));
        return;
    }
    QPointer<HandsetScoreLink> self(this);
    m_keypad->query(keypadQueryRecord(group), [self, group, store, next, report, valueOf](const std::optional<KeypadEvent> &first) {
        if (!self)
            return;
        if (!valueOf(first)) {
            report();
            next();
            return;
        }
        // The first answer wakes the handset; the second is its score.
        self->m_keypad->query(keypadQueryRecord(group), [group, store, next, report, valueOf](const std::optional<KeypadEvent> &second) {
            if (const auto value = valueOf(second))
                store(group, *value);
            else
                report();
            next();
        });
    });
}

void HandsetScoreLink::readScores(const QList<int> &groupNumbers, std::function<void(int, int)> store,
                                  std::function<void()> done)
{
    m_busy = true;
    walk(
        this, int(groupNumbers.size()),
        [this, groupNumbers, store](int i, std::function<void()> next) { readOne(groupNumbers[i], store, std::move(next)); },
        [this, done] {
            m_busy = false;
            if (done)
                done();
        });
}

} // namespace qs
