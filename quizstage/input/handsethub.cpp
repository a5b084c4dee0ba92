/*
 * Turns input from a serial port of wired buzzers, keypad receivers and a UDP receiver into one
 * HandsetEvent stream, and keeps the link and device lamps. open() uses the model table to pick
 * the links a screen needs; close() disconnects and closes them but keeps the link objects for the
 * next open. Ports are claimed in a shared PortRegistry, and another screen may borrow one
 * (portTaken) and give it back (portReturned) while the send queue is held. A generation counter
 * makes scheduled serial retries stale whenever the hub closes, is lent out or is destroyed. Every
 * event goes to the send queue before the screens see it.
 */
#include "handsethub.h"

#include "contestantlookup.h"
#include "keypadlink.h"
#include "keypadrecords.h"
#include "seriallink.h"
#include "udphandsetlink.h"

#include "core/dialogs.h"
#include "core/logcategories.h"
#include "core/records.h"

namespace qs {

// --- settings ----------------------------------------------------------------

HandsetHubSettings HandsetHubSettings::fromShengYin(const TShengYin &s, PortUse use)
{
    // Only Voting reads TPQ_Com: it is split on commas, each part is trimmed, blanks are dropped
    // and at most kMaxVotingReceivers are kept, so " COM3, ,COM4" gives COM3 and COM4.
    HandsetHubSettings h;
    h.use = use;
    h.buzzerModel = s.QDQ_XH;
    h.votingModel = s.TPQ_XH;
    h.port = s.QDQ_COM;
    h.hostUnit = s.QDQ_ZKIDH;
    if (use == PortUse::Voting) {
        for (const QString &p : s.TPQ_Com.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!p.trimmed().isEmpty() && h.keypadPorts.size() < kMaxVotingReceivers)
                h.keypadPorts << p.trimmed();
        }
    }
    return h;
}

// --- hub ---------------------------------------------------------------------

HandsetHub::HandsetHub(LinkFactory &factory, Scheduler &scheduler, Dialogs &dialogs, PortRegistry &ports, QObject *parent)
    : QObject(parent)
    , m_factory(factory)
    , m_scheduler(scheduler)
    , m_dialogs(dialogs)
    , m_ports(ports)
    , m_queue(scheduler)
{
}

HandsetHub::~HandsetHub()
{
    // close() already bumps the generation; bumping it again and releasing every registry claim
    // keeps scheduled retries and claims from referring to a dead hub.
    close();
    ++*m_generation;
    m_ports.releaseAll(this);
}

QString HandsetHub::portLostMessage(const QString &port, const QString &reason)
{
    return QStringLiteral("设备端口 %1 已断开（%2），正在重新连接").arg(port.trimmed(), reason);
}

QString HandsetHub::openFailedMessage(const QString &port, const QString &reason)
{
    return QStringLiteral("无法打开端口 %1（%2），每秒重试一次").arg(port.trimmed(), reason);
}

QString HandsetHub::udpInUseMessage(quint16 port, const QString &reason)
{
    return QStringLiteral("无法接收网络手柄数据：UDP 端口 %1 不可用（%2）").arg(port).arg(reason);
}

QString HandsetHub::unknownHandsetMessage(int handsetId)
{
    // Every handset gets the same text; the once-per-number rule is in reportUnknownHandset.
    Q_UNUSED(handsetId); // the system's own text; told once per number
    return SerialDecoder::contestantNotFoundMessage();
}

KeypadLink *HandsetHub::keypad(int receiver) const
{
    // An index out of range gives nullptr, which receiverLamp and sendRecord treat as having no
    // link.
    return receiver >= 0 && receiver < int(m_keypads.size()) ? m_keypads[size_t(receiver)].link.get() : nullptr;
}

bool HandsetHub::receiverLamp(int receiver) const
{
    const KeypadLink *link = keypad(receiver);
    return link && link->isOpen() && !m_keypads[size_t(receiver)].lost;
}

bool HandsetHub::open(const HandsetHubSettings &settings)
{
    // Reopening always starts from a closed hub and forgets which unknown handsets were already
    // reported.
    close();
    m_settings = settings;
    m_open = true;
    m_takenOver = false;
    m_lampsShown = false;
    m_unknownTold.clear();
    const HandsetModel &model = handsetModel(settings.buzzerModel);

    // Only serial models get a speed from serialBaud for this screen, and a positive
    // settings.serialBaud overrides it; so a keypad model gets 0 and no serial link unless
    // settings.serialBaud is set.
    m_serialBaud
        = model.link == HandsetLinkKind::Serial ? serialBaud(settings.use, settings.buzzerModel, settings.votingModel) : 0;
    if (settings.serialBaud > 0)
        m_serialBaud = settings.serialBaud;
    bool keypads = false;
    // Keypads open only for a keypad model whose row allows this screen; the main window, back
    // office and countdown never open keypads.
    if (model.link == HandsetLinkKind::Keypad) {
        switch (settings.use) {
        case PortUse::QuestionScreen:
            keypads = model.questionKeypad;
            break;
        case PortUse::RoundMenu:
            keypads = model.roundMenuKeypad;
            break;
        case PortUse::Judging:
            keypads = model.judgingKeypad;
            break;
        case PortUse::Voting:
            keypads = model.votingReceiver;
            break;
        default:
            break;
        }
    }
    // A UDP-linked model on the judging screen reads judges' datagrams even when settings name no
    // format; the result is stored for onDatagram.
    HandsetHubSettings::UdpFormat udp = settings.udp;
    if (udp == HandsetHubSettings::UdpFormat::None && settings.use == PortUse::Judging && model.link == HandsetLinkKind::Udp)
        udp = HandsetHubSettings::UdpFormat::Judge;
    m_settings.udp = udp;

    // ok is true only if every link this screen needed is open after the first attempt; on the
    // question screen a failed serial port keeps retrying after this returns false.
    bool ok = true;
    if (m_serialBaud > 0) {
        openSerial();
        ok = ok && m_serial && m_serial->isOpen();
    }
    if (keypads) {
        openKeypads();
        for (const Receiver &r : m_keypads)
            ok = ok && r.link && r.link->isOpen();
    }
    if (udp != HandsetHubSettings::UdpFormat::None) {
        openUdp();
        ok = ok && m_udp && m_udp->isOpen();
    }
    updateLamps();
    return ok;
}

void HandsetHub::close()
{
    // Bumping the generation turns any scheduled trySerial retry into a no-op.
    ++*m_generation;
    m_queue.cancel();
    const bool wasOpen = m_open;
    m_open = false;
    if (m_serial) {
        // Disconnecting lets the next open connect the signals again without every slot firing
        // twice.
        m_serial->disconnect(this);
        // Closed whether open or not: a link whose device went away is not
        // open but keeps trying to reopen it until closed.
        m_serial->close();
        m_ports.release(m_settings.port, this);
    }
    for (Receiver &r : m_keypads) {
        if (r.link) {
            r.link->disconnect(this);
            r.link->close();
        }
        m_ports.release(r.port, this);
    }
    if (m_udp) {
        m_udp->disconnect(this);
        m_udp->close();
    }
    // The links stay with the hub (a reopen uses them again); the decoder
    // starts afresh.
    m_decoder.reset();
    m_serialLost = false;
    m_openFailTold = false;
    m_takenOver = false;
    m_deviceLamp = false;
    if (wasOpen || m_linkLamp)
        updateLamps();
}

void HandsetHub::openSerial()
{
    // The serial link is made once and kept across reopens; if the factory gives none, the hub
    // runs without serial input.
    if (!m_serial)
        m_serial = m_factory.makeSerialLink();
    if (!m_serial)
        return;
    connect(m_serial.get(), &SerialLink::bytesReceived, this, &HandsetHub::onSerialBytes);
    connect(m_serial.get(), &SerialLink::linkLost, this, [this](const QString &reason) {
        // Only the first loss before a restore is reported; linkLost repeated while the device is
        // still missing is ignored.
        const bool again = m_serialLost;
        m_serialLost = true;
        if (!again)
            onLost(m_settings.port, reason);
    });
    connect(m_serial.get(), &SerialLink::linkRestored, this, &HandsetHub::onRestored);
    // Only the question screen decodes frames; on other screens m_decoder stays null, so
    // onSerialBytes drops their input and the link is used only for writing.
    if (m_settings.use == PortUse::QuestionScreen) {
        // Handsets without a contestant are collected by the decoder (their
        // presses dropped) and told after the bytes at hand are decoded.
        m_decoder = std::make_unique<SerialDecoder>(
            SerialDecoderConfig::fromSettings(m_settings.buzzerModel, m_settings.votingModel, m_settings.hostUnit), m_groups);
        m_unknownSeen = 0;
    }
    m_lampsShown = true;
    // With no port named, the lamps are shown but nothing is claimed or opened.
    if (m_settings.port.trimmed().isEmpty())
        return;
    m_ports.claim(m_settings.port, this);
    trySerial();
}

void HandsetHub::trySerial()
{
    // Does nothing while the hub is closed or lent, or while another screen owns the port in the
    // registry; portReturned calls it again.
    if (!m_open || !m_serial || m_takenOver || !m_ports.isOwner(m_settings.port, this))
        return;
    // A link that is already open counts as success; success clears the once-only failure notice
    // and the lost flag and restarts the decoder.
    if (m_serial->isOpen() || m_serial->open(m_settings.port, m_serialBaud)) {
        m_openFailTold = false;
        m_serialLost = false;
        if (m_decoder)
            m_decoder->reset();
        updateLamps();
        return;
    }
    updateLamps();
    // The main window's score pass gives up quietly; a screen that needs
    // its buzzers tells the operator once and keeps trying.
    if (m_settings.use != PortUse::QuestionScreen)
        return;
    if (!m_openFailTold) {
        m_openFailTold = true;
        notice(openFailedMessage(m_settings.port, m_serial->errorString()));
    }
    // The retry holds a weak pointer to the counter and its current value: after destruction the
    // lock fails, and after close or portTaken the value differs, so a stale retry does nothing.
    const std::weak_ptr<quint64> alive = m_generation;
    const quint64 generation = *m_generation;
    m_scheduler.callAfter(kRetryMs, [this, alive, generation] {
        const auto g = alive.lock();
        if (g && *g == generation)
            trySerial();
    });
}

void HandsetHub::openKeypads()
{
    // Voting opens one receiver per TPQ_Com port; other screens, and voting with no ports listed,
    // open one receiver on QDQ_COM.
    QStringList ports = m_settings.use == PortUse::Voting ? m_settings.keypadPorts : QStringList();
    if (ports.isEmpty())
        ports << m_settings.port;
    ports = ports.mid(0, HandsetHubSettings::kMaxVotingReceivers);
    bool anyOpen = false;
    for (int i = 0; i < ports.size(); ++i) {
        // Receivers are reused by index across reopens; the lambdas capture the index rather than
        // a reference, so growing m_keypads leaves them valid.
        if (i >= int(m_keypads.size()))
            m_keypads.push_back(Receiver {});
        Receiver &r = m_keypads[size_t(i)];
        r.port = ports[i].trimmed();
        r.lost = false;
        if (!r.link)
            r.link = m_factory.makeKeypadLink();
        if (!r.link)
            continue;
        KeypadLink *link = r.link.get();
        connect(link, &KeypadLink::keypadEvent, this, [this, i](const KeypadEvent &e) { onKeypadEvent(i, e); });
        connect(link, &KeypadLink::lampsChanged, this, &HandsetHub::updateLamps);
        connect(link, &KeypadLink::linkLost, this, [this, i](const QString &reason) {
            Receiver &lost = m_keypads[size_t(i)];
            const bool again = lost.lost;
            lost.lost = true;
            if (!again)
                onLost(lost.port, reason);
        });
        connect(link, &KeypadLink::linkRestored, this, [this, i] {
            m_keypads[size_t(i)].lost = false;
            onRestored();
        });
        // The port is claimed before opening; the receiver reports its own open failure, so no
        // notice or retry comes from here.
        m_ports.claim(r.port, this);
        // The receiver tells the operator itself when its port fails.
        if (link->open(r.port, m_settings.buzzerModel))
            anyOpen = true;
    }
    m_lampsShown = m_lampsShown || anyOpen;
}

void HandsetHub::openUdp()
{
    if (!m_udp)
        m_udp = m_factory.makeUdpLink();
    if (!m_udp)
        return;
    connect(m_udp.get(), &UdpHandsetLink::datagramReceived, this, &HandsetHub::onDatagram);
    // A UDP port that cannot be opened gets one notice with the link's error text and is not
    // retried.
    if (m_udp->open(m_settings.udpPort))
        m_lampsShown = true;
    else
        notice(udpInUseMessage(m_settings.udpPort, m_udp->errorString()));
}

void HandsetHub::portTaken(const QString &port)
{
    // Ports are compared through PortRegistry::key, and every link that matches is closed, serial
    // and receivers alike.
    const QString key = PortRegistry::key(port);
    bool mine = false;
    if (m_serial && PortRegistry::key(m_settings.port) == key) {
        mine = true;
        m_serial->close(); // also stops the retries of a lost link
    }
    for (Receiver &r : m_keypads) {
        if (PortRegistry::key(r.port) == key && r.link) {
            mine = true;
            r.link->close();
        }
    }
    if (!mine)
        return;
    // While lent, the lamps go dark, serial bytes are ignored, writes and records fail, and queued
    // work is held until portReturned.
    m_takenOver = true;
    qCInfo(lcInput, "port %s lent to another screen", qPrintable(port));
    ++*m_generation; // no retry while another screen owns the port
    m_queue.hold();
    updateLamps();
    emit portTakenOver();
}

void HandsetHub::portReturned(const QString &port)
{
    // A closed hub ignores a returned port; trySerial checks registry ownership again before it
    // reopens.
    if (!m_open)
        return;
    m_takenOver = false;
    const QString key = PortRegistry::key(port);
    if (m_serial && PortRegistry::key(m_settings.port) == key)
        trySerial();
    for (Receiver &r : m_keypads) {
        if (PortRegistry::key(r.port) == key && r.link && !r.link->isOpen())
            r.link->open(r.port, m_settings.buzzerModel);
    }
    updateLamps();
    m_queue.resume();
    emit portGivenBack();
}

bool HandsetHub::writeFrame(const QByteArray &bytes)
{
    return m_open && !m_takenOver && m_serial && m_serial->isOpen() && m_serial->write(bytes);
}

bool HandsetHub::sendRecord(const QByteArray &record, int receiver)
{
    KeypadLink *link = keypad(receiver);
    return m_open && !m_takenOver && link && link->isOpen() && link->send(record);
}

void HandsetHub::queueFrame(const QByteArray &bytes, HandsetSendQueue::Done done)
{
    m_queue.frame([this, bytes] { return writeFrame(bytes); }, std::move(done));
}

void HandsetHub::queueQuery(const QByteArray &record, HandsetSendQueue::Reply reply, int receiver)
{
    // The sent record is parsed so the queue can match its reply: same receiver and handset, and
    // QueryReply for a query or NumberAck for a number record; other commands match no event.
    const std::optional<KeypadEvent> sent = parseKeypadRecord(record);
    const int command = sent ? sent->command : 0;
    const int handset = sent ? sent->handset : 0;
    m_queue.query([this, record, receiver] { return sendRecord(record, receiver); },
                  [command, handset, receiver](const HandsetEvent &e) {
                      if (e.source != HandsetEvent::Source::Keypad || e.receiver != receiver || e.handset != handset)
                          return false;
                      if (command == keypadcmd::Query)
                          return e.kind == HandsetEvent::Kind::QueryReply;
                      if (command == keypadcmd::Number)
                          return e.kind == HandsetEvent::Kind::NumberAck;
                      return false;
                  },
                  std::move(reply));
}

void HandsetHub::newQuestion()
{
    // A new question lets each unknown handset be reported once more, and m_unknownSeen restarts
    // because the decoder's list is emptied.
    m_unknownTold.clear();
    if (m_decoder)
        m_decoder->forgetUnknownHandsets();
    m_unknownSeen = 0;
}

void HandsetHub::reportUnknownHandset(int handsetId)
{
    if (m_unknownTold.contains(handsetId))
        return;
    m_unknownTold.insert(handsetId);
    notice(unknownHandsetMessage(handsetId));
}

void HandsetHub::onSerialBytes(const QByteArray &bytes)
{
    if (!m_decoder || m_takenOver)
        return;
    QPointer<HandsetHub> self(this);
    const QVector<BuzzerEvent> events = m_decoder->feed(bytes);
    // m_unknownSeen counts entries of the decoder's list already reported: if 2 were reported and
    // this feed adds a third, only index 2 is reported and m_unknownSeen becomes 3.
    const QVector<int> &unknown = m_decoder->unknownHandsets();
    for (qsizetype i = m_unknownSeen; i < unknown.size(); ++i)
        reportUnknownHandset(unknown.at(i));
    m_unknownSeen = unknown.size();
    for (const BuzzerEvent &b : events) {
        HandsetEvent e;
        e.source = HandsetEvent::Source::Serial;
        e.handset = b.number;
        switch (b.kind) {
        case BuzzerEvent::Kind::Press:
            e.kind = HandsetEvent::Kind::Buzz;
            // The decoder's press number is the contestant's groupno, so it is also used as the
            // group.
            e.group = b.number;
            break;
        case BuzzerEvent::Kind::HostPress:
            e.kind = HandsetEvent::Kind::HostBuzz;
            break;
        case BuzzerEvent::Kind::LampRed:
            e.kind = HandsetEvent::Kind::LinkOn;
            setDeviceLamp(true);
            break;
        case BuzzerEvent::Kind::LampOff:
            e.kind = HandsetEvent::Kind::LinkOff;
            setDeviceLamp(false);
            break;
        }
        emitEvent(e);
        // A slot may destroy the hub or close it, which resets the decoder; the loop stops rather
        // than touch either.
        if (!self || !m_decoder)
            return;
    }
}

void HandsetHub::onKeypadEvent(int receiver, const KeypadEvent &k)
{
    HandsetEvent e;
    e.source = HandsetEvent::Source::Keypad;
    e.receiver = receiver;
    e.handset = k.handset;
    e.value = k.value;
    e.text = k.text;
    e.took = k.took;
    switch (k.kind) {
    case KeypadEvent::Kind::Score:
        e.kind = HandsetEvent::Kind::Score;
        break;
    case KeypadEvent::Kind::Answer:
        e.kind = HandsetEvent::Kind::Answer;
        break;
    case KeypadEvent::Kind::Buzz:
        e.kind = HandsetEvent::Kind::Buzz;
        break;
    case KeypadEvent::Kind::NumberAck:
        e.kind = HandsetEvent::Kind::NumberAck;
        break;
    case KeypadEvent::Kind::QueryReply:
        e.kind = HandsetEvent::Kind::QueryReply;
        break;
    case KeypadEvent::Kind::RangeStatus:
        e.kind = HandsetEvent::Kind::RangeStatus;
        // For a range status, its status field replaces k.value as the value.
        e.value = k.status;
        break;
    case KeypadEvent::Kind::Other:
        // Of the remaining records only handset-class vote and elect commands become events; all
        // others are dropped.
        if (k.recordClass == kKeypadClassHandset && k.command == keypadcmd::Vote)
            e.kind = HandsetEvent::Kind::Vote;
        else if (k.recordClass == kKeypadClassHandset && k.command == keypadcmd::Elect)
            e.kind = HandsetEvent::Kind::Elect;
        else
            return;
        break;
    }
    // Buzzes and answers look up their group on every event; with no directory or no match, group
    // stays empty.
    if (m_groups && (e.kind == HandsetEvent::Kind::Buzz || e.kind == HandsetEvent::Kind::Answer)) {
        if (const std::optional<GroupEntry> g = m_groups->groupOfHandset(e.handset))
            e.group = g->number;
    }
    emitEvent(e);
}

void HandsetHub::onDatagram(const QByteArray &bytes)
{
    HandsetEvent e;
    e.source = HandsetEvent::Source::Udp;
    // The format was fixed in open(); with no UDP format, and for unparsable datagrams or other
    // judge kinds, nothing is emitted.
    if (m_settings.udp == HandsetHubSettings::UdpFormat::Judge) {
        const std::optional<JudgeDatagram> d = parseJudgeDatagram(bytes);
        if (!d)
            return;
        e.handset = d->keypadId;
        switch (d->kind) {
        case JudgeDatagram::Announce:
            e.kind = HandsetEvent::Kind::Announce;
            break;
        case JudgeDatagram::LinkOn:
            e.kind = HandsetEvent::Kind::LinkOn;
            setDeviceLamp(true);
            break;
        case JudgeDatagram::LinkOff:
            e.kind = HandsetEvent::Kind::LinkOff;
            setDeviceLamp(false);
            break;
        case JudgeDatagram::Digits:
            e.kind = HandsetEvent::Kind::Digits;
            e.text = d->keyText();
            break;
        default:
            return;
        }
    } else if (m_settings.udp == HandsetHubSettings::UdpFormat::Audience) {
        const std::optional<AudienceDatagram> d = parseAudienceDatagram(bytes);
        if (!d)
            return;
        e.kind = HandsetEvent::Kind::Vote;
        e.handset = d->keypadId;
        e.value = d->choices;
        e.text = d->letters();
    } else {
        return;
    }
    emitEvent(e);
}

void HandsetHub::onLost(const QString &port, const QString &reason)
{
    // The link lambdas call this once per loss: the device lamp goes off, the lamps are
    // recomputed, the operator gets a notice and the screens get PortLost with the reason.
    qCWarning(lcInput, "device lost on %s: %s", qPrintable(port), qPrintable(reason));
    setDeviceLamp(false);
    updateLamps();
    // One notice per loss (a loss reported again before the link came back
    // is not told twice).
    notice(portLostMessage(port, reason));
    HandsetEvent e;
    e.source = HandsetEvent::Source::Link;
    e.kind = HandsetEvent::Kind::PortLost;
    e.text = reason;
    emitEvent(e);
}

void HandsetHub::onRestored()
{
    qCInfo(lcInput, "device back on %s", qPrintable(m_serial ? m_settings.port : QStringLiteral("the keypad receiver")));
    // The lost flag and the decoder are reset only while the serial link is open, even when a
    // keypad receiver was the one restored.
    if (m_serial && m_serial->isOpen()) {
        m_serialLost = false;
        if (m_decoder)
            m_decoder->reset();
    }
    updateLamps();
    HandsetEvent e;
    e.source = HandsetEvent::Source::Link;
    e.kind = HandsetEvent::Kind::PortRestored;
    emitEvent(e);
}

void HandsetHub::emitEvent(HandsetEvent event)
{
    // A reply waiting in the queue sees it first, then the screens.
    QPointer<HandsetHub> self(this);
    m_queue.offer(event);
    // If a queue callback destroyed the hub, the screens are not told.
    if (self)
        emit handsetEvent(event);
}

void HandsetHub::notice(const QString &text)
{
    // To the notice line of the screen on stage: nothing waits for the
    // operator, the buzzers and his keys go on.
    m_dialogs.notify(text);
}

void HandsetHub::setDeviceLamp(bool on)
{
    if (m_deviceLamp == on)
        return;
    m_deviceLamp = on;
    qCInfo(lcInput, "device lamp %s", on ? "on" : "off");
    emit lampsChanged();
}

void HandsetHub::updateLamps()
{
    // While open and not lent, the link lamp is lit by an open serial link or receiver that is not
    // lost, or by UDP when it is the only link. With receivers and no serial link the device lamp
    // follows them; with a serial link and the link lamp off it is off; otherwise it keeps the
    // LinkOn/LinkOff state. E.g. voting with receiver 0 open and receiver 1 lost lights both
    // lamps.
    bool link = false;
    bool keypadLamp = false;
    if (m_open && !m_takenOver) {
        if (m_serial && m_serial->isOpen() && !m_serialLost)
            link = true;
        for (const Receiver &r : m_keypads) {
            if (r.link && r.link->isOpen() && !r.lost)
                keypadLamp = true;
        }
        if (m_udp && m_udp->isOpen() && !m_serial && m_keypads.empty())
            link = true;
    }
    link = link || keypadLamp;
    bool device = m_deviceLamp;
    if (!m_serial && !m_keypads.empty())
        device = keypadLamp;
    if (!link && m_serial)
        device = false;
    // A change in whether the lamps are shown also counts, so screens learn when the lamps first
    // become visible.
    const bool changed = link != m_linkLamp || device != m_deviceLamp || m_lampsShown != m_shownReported;
    m_linkLamp = link;
    m_deviceLamp = device;
    m_shownReported = m_lampsShown;
    if (changed) {
        qCInfo(lcInput, "lamps: link %s, device %s%s", link ? "on" : "off", device ? "on" : "off",
               m_lampsShown ? "" : " (hidden)");
        emit lampsChanged();
    }
}

} // namespace qs
