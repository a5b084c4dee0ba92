/*
 * Plays the handsets on the local machine. It opens one pseudo-terminal per --port name and links
 * it as ports/COMn under the home folder. It then runs commands from a script file or stdin one
 * line at a time, writing wired presses, keypad frames or UDP datagrams. What the program writes
 * to the first device is printed as recv lines, and keypad number and query frames are answered.
 * runQueue holds later lines through wait and storm pauses, and finished carries exit code 1 when
 * any command failed.
 */
#include "handsim.h"

#include "frames.h" // the keypad library's frame checksum
#include "input/pseudoterminal.h"
#include "input/udpdatagrams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace qs {

namespace {

// Parses an integer and checks it lies in min..max inclusive; value is written even when it is out
// of range or unparsable.
bool toInt(const QString &text, int &value, int min, int max)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= min && value <= max;
}

// Zero-pads on the left, so digits(7, 3) is "007"; a wider value is kept whole, digits(1234, 3)
// giving "1234".
QByteArray digits(int value, int width) { return QByteArray::number(value).rightJustified(width, '0'); }

// These texts feed both the usage errors and the unknown-command message.
const QString kUsageWired = QStringLiteral("press N..., link [ok|bad], raw HEX");
const QString kUsageKeypad
    = QStringLiteral("keypad buzz N | answer N LETTERS|- | score N VALUE | status N S | frame TEXT | silent N | "
                     "answerback N | storm FIRST LAST LETTERS|cycle [MS]");
const QString kUsageUdp = QStringLiteral(
    "udp judge ID TEXT | judge-announce ID | link on|off | audience ID LETTERS | audience-storm FIRST LAST LETTERS|cycle [MS] | "
    "raw HEX");

} // namespace

HandSim::HandSim(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    // The wired press and link frames follow this format, chosen once from the model.
    m_format = serialFormatFor(options.model);
}

HandSim::~HandSim()
{
    // Unplugged devices hold -1 descriptors and no live link, so closing them again does nothing.
    for (Device &d : m_devices)
        closeDevice(d);
}

void HandSim::closeDevice(Device &device)
{
    // The ports link is removed only while it still points at this device's pseudo-terminal, so a
    // link repointed elsewhere since stays.
    if (!device.linkPath.isEmpty() && QFileInfo(device.linkPath).isSymLink()
        && QFile::symLinkTarget(device.linkPath) == device.devicePath)
        QFile::remove(device.linkPath);
    if (device.slave >= 0)
        ::close(device.slave);
    if (device.master >= 0)
        ::close(device.master);
    // Marks the device unplugged; plugCommand and writeDeviceAt read -1 as no device.
    device.slave = device.master = -1;
}

void HandSim::print(const QString &line)
{
    // Each line is flushed at once so a process reading stdout sees sent and recv lines as they
    // happen.
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool HandSim::openDevice(const QString &name, Device &device)
{
    // Accepts COM1 to COM999 in any case: "com07" fails because the number cannot start with 0,
    // and "com7" becomes "COM7" below.
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]{0,2})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = comName.match(name.trimmed());
    if (!m.hasMatch()) {
        print(QStringLiteral("error --port wants a name like COM3, not '%1'").arg(name));
        return false;
    }
    const QString portName = QStringLiteral("COM") + m.captured(1);

    PseudoTerminal pty;
    // A failure after this point leaves the descriptors in device; callers close them through
    // closeDevice.
    if (!openPseudoTerminal(pty)) {
        print(QStringLiteral("error cannot create a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // The master plays the handsets; our own raw slave descriptor keeps
    // what we play from echoing back.
    device.master = pty.master;
    device.slave = pty.slave;
    device.devicePath = pty.slavePath;

    const QString portsDir = QDir(m_options.home).filePath(QStringLiteral("ports"));
    if (!QDir().mkpath(portsDir)) {
        print(QStringLiteral("error cannot create %1").arg(portsDir));
        return false;
    }
    const QString link = QDir(portsDir).filePath(portName);
    const QFileInfo existing(link);
    // A symlink already at the name is replaced; a real file or folder there is refused rather
    // than deleted.
    if (existing.isSymLink()) {
        QFile::remove(link);
    } else if (existing.exists()) {
        print(QStringLiteral("error %1 exists and is no link").arg(link));
        return false;
    }
    if (!QFile::link(device.devicePath, link)) {
        print(QStringLiteral("error cannot link %1 to %2").arg(link, device.devicePath));
        return false;
    }
    // linkPath is set only once the link exists, so closeDevice never removes a link this device
    // did not make.
    device.linkPath = link;
    device.name = portName;
    return true;
}

void HandSim::watchFirstDevice()
{
    // Called again after unplug and replug, so the notifier on the old descriptor goes first.
    delete m_deviceNotifier;
    m_deviceNotifier = nullptr;
    const Device &first = m_devices.front();
    // readDevice and the wired and keypad commands use these copies, so only the first device is
    // read and answered.
    m_master = first.master;
    m_slave = first.slave;
    m_devicePath = first.devicePath;
    m_linkPath = first.linkPath;
    // An unplugged first device copies -1 and gets no notifier, so commands report no device until
    // the replug.
    if (m_master < 0)
        return;
    m_deviceNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_deviceNotifier, &QSocketNotifier::activated, this, &HandSim::readDevice);
}

QString HandSim::plugCommand(const QStringList &words)
{
    const QString verb = words.first().toLower();
    // unplug and replug take no arguments and act on the first device only.
    if (words.size() != 1)
        return QStringLiteral("usage: %1").arg(verb);
    if (m_devices.empty())
        return QStringLiteral("no device (start with --port COMn)");
    Device &first = m_devices.front();
    const bool plugged = first.master >= 0;
    if (verb == QLatin1String("unplug")) {
        if (!plugged)
            return QStringLiteral("%1 is unplugged already").arg(first.name);
        // The program's end of the line sees the device vanish: its reads
        // fail and ports/COMn leads nowhere until the replug.
        delete m_deviceNotifier;
        m_deviceNotifier = nullptr;
        closeDevice(first);
        // Rewatching after the close copies -1 descriptors, so wired and keypad commands answer no
        // device.
        watchFirstDevice();
        // Otherwise a frame half-read before the unplug would be joined with bytes from the new
        // line.
        m_wiredReader = SentFrameReader();
        m_keypadBuffer.clear();
        print(QStringLiteral("sent unplug %1").arg(first.name));
        return QString();
    }
    if (plugged)
        return QStringLiteral("%1 is plugged in already").arg(first.name);
    Device device;
    // The replug opens a fresh pseudo-terminal and relinks COMn to it; the sent line prints its
    // device path.
    if (!openDevice(first.name, device)) {
        // On failure the half-opened descriptors are closed here and the first device stays
        // unplugged.
        closeDevice(device);
        return QStringLiteral("cannot replug %1").arg(first.name);
    }
    first = device;
    watchFirstDevice();
    print(QStringLiteral("sent replug %1 %2").arg(first.name, first.devicePath));
    return QString();
}

bool HandSim::start()
{
    if (!m_options.port.isEmpty()) {
        // One receiver per name: the first plays and answers; the others
        // (voting receivers) play and their input is read and dropped.
        const QStringList names = m_options.port.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // A value made only of commas, such as ",,", splits into nothing and is refused.
        if (names.isEmpty()) {
            print(QStringLiteral("error --port wants a name like COM3, not '%1'").arg(m_options.port));
            return false;
        }
        for (const QString &name : names) {
            Device device;
            const bool ok = openDevice(name, device);
            // Each device is kept even when its open failed, so the destructor still closes what
            // it got.
            m_devices.push_back(device);
            if (!ok)
                return false;
        }
        watchFirstDevice();
        QStringList said;
        for (size_t i = 0; i < m_devices.size(); ++i) {
            said << m_devices[i].name << m_devices[i].devicePath;
            if (i == 0)
                continue;
            const int fd = m_devices[i].master;
            auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            // The voting receivers' input is drained and dropped; only the first device's input is
            // decoded.
            connect(notifier, &QSocketNotifier::activated, this, [fd] {
                char buf[1024];
                while (::read(fd, buf, sizeof buf) > 0) { }
            });
        }
        // The ready line lists each name followed by its device path, as in "ready COM3 PATH3 COM4
        // PATH4".
        print(QStringLiteral("ready ") + said.join(QLatin1Char(' ')));
    } else {
        print(QStringLiteral("ready"));
    }

    // The socket is made in both cases, since udp commands work with or without --port.
    m_udp = new QUdpSocket(this);

    if (!m_options.scriptFile.isEmpty()) {
        QFile script(m_options.scriptFile);
        if (!script.open(QIODevice::ReadOnly)) {
            print(QStringLiteral("error cannot read %1").arg(m_options.scriptFile));
            return false;
        }
        // The added newline lets a last line without one run too; the script counts as ended
        // input, so the run quits once its lines are done.
        queueLines(script.readAll() + '\n');
        m_inputEnded = true;
    } else {
        ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        // stdin is made non-blocking so readStdin can read until nothing is left without stalling
        // the event loop.
        m_stdinNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_stdinNotifier, &QSocketNotifier::activated, this, &HandSim::readStdin);
    }
    // The first run is deferred to the event loop, so start() returns before any command executes.
    QTimer::singleShot(0, this, &HandSim::runQueue);
    return true;
}

void HandSim::readStdin()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n > 0) {
            queueLines(QByteArray(buf, int(n)));
            continue;
        }
        // At end of input a last line with no newline is flushed, and quitting waits until the
        // queue drains.
        if (n == 0) {
            m_stdinNotifier->setEnabled(false);
            if (!m_stdinBuffer.isEmpty())
                queueLines(QByteArray("\n"));
            m_inputEnded = true;
        } else if (errno == EINTR) {
            continue;
        }
        break;
    }
    // Runs whatever lines the reads completed; nothing runs while a wait is pending.
    runQueue();
}

void HandSim::queueLines(const QByteArray &text)
{
    m_stdinBuffer += text;
    qsizetype end;
    while ((end = m_stdinBuffer.indexOf('\n')) >= 0) {
        // Lines are trimmed, so blank lines and indented comments reach execute as empty or
        // starting with '#'.
        m_queue << QString::fromUtf8(m_stdinBuffer.left(end)).trimmed();
        m_stdinBuffer.remove(0, end + 1);
    }
}

void HandSim::runQueue()
{
    while (!m_waiting && !m_quitting && !m_queue.isEmpty()) {
        const int waitMs = execute(m_queue.takeFirst());
        if (waitMs > 0) {
            m_waiting = true;
            QTimer::singleShot(waitMs, this, [this] {
                m_waiting = false;
                runQueue();
            });
        }
    }
    // Quits only when input has ended and nothing is left or waiting; the exit code is 1 when any
    // command failed.
    if (!m_waiting && !m_quitting && m_queue.isEmpty() && m_inputEnded)
        quit(m_errors > 0 ? 1 : 0);
}

void HandSim::quit(int exitCode)
{
    if (m_quitting)
        return;
    m_quitting = true;
    // finished is emitted from the event loop after the current command returns; m_quitting makes
    // runQueue run nothing more meanwhile.
    QTimer::singleShot(0, this, [this, exitCode] { emit finished(exitCode); });
}

int HandSim::execute(const QString &line)
{
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return 0;
    // The verb is matched in any case; arguments keep theirs.
    const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QString verb = words.first().toLower();
    QString error;
    if (verb == QLatin1String("wait")) {
        int ms = 0;
        // Accepts 0 to 3600000 ms, up to one hour.
        if (words.size() == 2 && toInt(words[1], ms, 0, 3600000))
            return ms;
        error = QStringLiteral("usage: wait MS");
    } else if (verb == QLatin1String("quit") || verb == QLatin1String("exit")) {
        // Lines still queued after quit never run, since m_quitting stops runQueue.
        quit(m_errors > 0 ? 1 : 0);
        return 0;
    } else if (verb == QLatin1String("udp")) {
        error = udpCommand(words);
        // A storm sets m_pendingWaitMs; returning it holds the next line until the storm is out,
        // and zeroing it keeps later commands from waiting again.
        if (error.isEmpty())
            return std::exchange(m_pendingWaitMs, 0);
    } else if (verb == QLatin1String("keypad")) {
        error = m_options.mode == Mode::Keypad ? keypadCommand(words) : QStringLiteral("keypad commands need --mode keypad");
        if (error.isEmpty())
            return std::exchange(m_pendingWaitMs, 0);
    } else if (verb == QLatin1String("press") || verb == QLatin1String("link")) {
        error = m_options.mode == Mode::Wired ? wiredCommand(words) : QStringLiteral("%1 needs --mode wired").arg(verb);
    } else if (verb == QLatin1String("unplug") || verb == QLatin1String("replug")) {
        error = plugCommand(words);
    } else if (verb == QLatin1String("raw")) {
        QByteArray bytes;
        // The hex may be spread over several words; they are joined with spaces before parsing.
        if (words.size() < 2 || !parseHexBytes(words.mid(1).join(QLatin1Char(' ')), bytes))
            error = QStringLiteral("usage: raw HEX");
        else if (!writeDevice(bytes))
            error = QStringLiteral("no device (start with --port COMn)");
        else
            print(QStringLiteral("sent raw %1").arg(hexBytes(bytes)));
    } else {
        error = QStringLiteral("unknown command '%1' (%2; %3; %4; unplug; replug; wait MS; quit)")
                    .arg(verb, kUsageWired, kUsageKeypad, kUsageUdp);
    }
    // Every failed command is counted and printed as an error line; the count decides the exit
    // code.
    if (!error.isEmpty()) {
        ++m_errors;
        print(QStringLiteral("error ") + error);
    }
    return 0;
}

bool HandSim::writeDevice(const QByteArray &bytes) { return writeDeviceAt(0, bytes); }

bool HandSim::writeDeviceAt(int device, const QByteArray &bytes)
{
    // Out-of-range indexes and unplugged devices have no descriptor and report false.
    const int fd = device >= 0 && device < int(m_devices.size()) ? m_devices[size_t(device)].master : -1;
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Writes until every byte is out, retrying on EINTR and EAGAIN; any other error gives
        // false.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
    }
    return true;
}

QString HandSim::wiredCommand(const QStringList &words)
{
    const QString verb = words.first().toLower();
    if (m_master < 0)
        return QStringLiteral("no device (start with --port COMn)");
    // The KTB-50 framing applies to that format only; every other serial format gets the KTB-40
    // framing.
    const bool ktb50 = m_format == SerialFormat::Ktb50;
    if (verb == QLatin1String("press")) {
        if (words.size() < 2)
            return QStringLiteral("usage: press N...");
        // All units go out in one write, so "press 3 5" reaches the program as back-to-back
        // frames.
        QByteArray bytes;
        for (const QString &w : words.mid(1)) {
            int n = 0;
            // KTB-50 units send 0x30 + n, KTB-40 units n + 0x2F.
            if (ktb50 ? !toInt(w, n, 0, 0xFF - 0x30) : !toInt(w, n, 1, 0xFF - 0x2F))
                return QStringLiteral("press: bad unit number '%1'").arg(w);
            // The ranges keep the unit byte within one byte: KTB-50 takes 0 to 207, KTB-40 takes 1
            // to 208. KTB-50 unit 3 gives AA 33 99 0D, where 0x99 is 0x33 XOR 0xAA; KTB-40 unit 3
            // gives AA 32 BB.
            if (ktb50) {
                const quint8 b = quint8(0x30 + n);
                bytes += char(0xAA);
                bytes += char(b);
                bytes += char(b ^ 0xAA);
                bytes += char(0x0D);
            } else {
                bytes += char(0xAA);
                bytes += char(quint8(n + 0x2F));
                bytes += char(0xBB);
            }
        }
        writeDevice(bytes);
        print(QStringLiteral("sent press %1 (%2)").arg(words.mid(1).join(QLatin1Char(' ')), hexBytes(bytes)));
        return QString();
    }
    // link [ok|bad]
    const bool ok = words.size() < 2 || words[1].compare(QLatin1String("bad"), Qt::CaseInsensitive) != 0;
    // Any word other than "bad" counts as ok; the ok and bad frames differ only in their last
    // byte.
    const QByteArray bytes = ktb50 ? (ok ? QByteArray("\xAA\x01\xBA\x0D", 4) : QByteArray("\xAA\x01\xBA\x00", 4))
                                   : (ok ? QByteArray("\xAA\xDD\xBB", 3) : QByteArray("\xAA\xDD\x00", 3));
    writeDevice(bytes);
    print(QStringLiteral("sent link %1 (%2)").arg(ok ? QStringLiteral("ok") : QStringLiteral("bad"), hexBytes(bytes)));
    return QString();
}

QByteArray HandSim::keypadFrame(const QByteArray &body)
{
    // The checksum goes out as two characters, '0' plus each nibble: a sum of 0x3C becomes '3'
    // then '<'.
    const uint8_t sum = padlink::frameChecksum(reinterpret_cast<const uint8_t *>(body.constData()), int(body.size()));
    return body + char('0' + sum / 16) + char('0' + sum % 16) + char(padlink::kFrameEnd);
}

QString HandSim::keypadCommand(const QStringList &words)
{
    if (m_master < 0)
        return QStringLiteral("no device (start with --port COMn)");
    if (words.size() < 3)
        return QStringLiteral("usage: ") + kUsageKeypad;
    const QString what = words[1].toLower();
    // frame sends the rest of the line as the body, keeping its spaces, and adds the checksum and
    // end.
    if (what == QLatin1String("frame")) {
        const QByteArray body = words.mid(2).join(QLatin1Char(' ')).toLatin1();
        writeDevice(keypadFrame(body));
        print(QStringLiteral("sent frame %1").arg(QString::fromLatin1(body)));
        return QString();
    }
    // Storms check their own arguments, so they go on before the handset number is parsed.
    if (what == QLatin1String("storm"))
        return stormCommand(words, false);
    int handset = 0;
    if (!toInt(words[2], handset, 0, 999))
        return QStringLiteral("keypad: bad handset number '%1' (0-999)").arg(words[2]);
    QByteArray body;
    QString said;
    if (what == QLatin1String("buzz") && words.size() == 3) {
        // Handsets go out as three digits: buzz 12 gives the body "#7012".
        body = "#7" + digits(handset, 3);
        said = QStringLiteral("buzz %1").arg(handset);
    } else if (what == QLatin1String("answer") && words.size() == 4) {
        // The choices go out as one character, '0' plus the choice bits; "-" sends '0', and
        // letters that yield no bits are refused.
        quint8 choices = 0;
        // "-": the keypad sent no choice (an empty ballot).
        if (words[3] != QLatin1String("-") && (!choicesFromLetters(words[3], choices) || choices == 0))
            return QStringLiteral("keypad answer: letters A-D or -, not '%1'").arg(words[3]);
        body = "#5" + digits(handset, 3) + char('0' + choices);
        said = QStringLiteral("answer %1 %2").arg(handset).arg(words[3].toUpper());
    } else if (what == QLatin1String("score") && words.size() == 4) {
        bool ok = false;
        words[3].toDouble(&ok);
        if (!ok || words[3].size() > 8)
            return QStringLiteral("keypad score: not a number '%1'").arg(words[3]);
        body = "#1" + digits(handset, 3) + words[3].toLatin1();
        said = QStringLiteral("score %1 %2").arg(handset).arg(words[3]);
    } else if (what == QLatin1String("status") && words.size() == 4) {
        int status = 0;
        if (!toInt(words[3], status, 0, 9))
            return QStringLiteral("keypad status: one digit, not '%1'").arg(words[3]);
        body = "&1" + digits(handset, 3) + char('0' + status);
        said = QStringLiteral("status %1 %2").arg(handset).arg(status);
    } else if (what == QLatin1String("silent") && words.size() == 3) {
        // Silent handsets get no ack for number frames and no reply to queries; answerback lifts
        // this.
        m_silentHandsets.insert(handset);
        print(QStringLiteral("silent %1").arg(handset));
        return QString();
    } else if (what == QLatin1String("answerback") && words.size() == 3) {
        m_silentHandsets.remove(handset);
        print(QStringLiteral("answerback %1").arg(handset));
        return QString();
    } else {
        return QStringLiteral("usage: ") + kUsageKeypad;
    }
    writeDevice(keypadFrame(body));
    print(QStringLiteral("sent ") + said);
    return QString();
}

QString HandSim::udpCommand(const QStringList &words)
{
    if (words.size() < 2)
        return QStringLiteral("usage: ") + kUsageUdp;
    const QString what = words[1].toLower();
    // The storm is checked first since its word count differs from the other udp forms.
    if (what == QLatin1String("audience-storm"))
        return stormCommand(words, true);
    QByteArray datagram;
    QString said;
    int id = 0;
    if (what == QLatin1String("judge") && words.size() == 4) {
        QByteArray keys;
        // Judge IDs take 16 bits, audience IDs 24.
        if (!toInt(words[2], id, 0, 0xFFFF))
            return QStringLiteral("udp judge: bad keypad ID '%1' (0-65535)").arg(words[2]);
        if (!judgeKeysForText(words[3], keys))
            return QStringLiteral("udp judge: keys are 0-9 . / -, not '%1'").arg(words[3]);
        datagram = judgeDatagram(JudgeDatagram::Digits, id, keys);
        said = QStringLiteral("judge %1 %2").arg(id).arg(words[3]);
    } else if (what == QLatin1String("judge-announce") && words.size() == 3) {
        if (!toInt(words[2], id, 0, 0xFFFF))
            return QStringLiteral("udp judge-announce: bad keypad ID '%1'").arg(words[2]);
        datagram = judgeDatagram(JudgeDatagram::Announce, id);
        said = QStringLiteral("judge-announce %1").arg(id);
    } else if (what == QLatin1String("link") && words.size() == 3) {
        // Anything other than on or off is refused; the link datagram carries ID 0.
        const bool on = words[2].compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
        if (!on && words[2].compare(QLatin1String("off"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("usage: udp link on|off");
        datagram = judgeDatagram(on ? JudgeDatagram::LinkOn : JudgeDatagram::LinkOff, 0);
        said = QStringLiteral("link %1").arg(on ? QStringLiteral("on") : QStringLiteral("off"));
    } else if (what == QLatin1String("audience") && words.size() == 4) {
        quint8 choices = 0;
        if (!toInt(words[2], id, 0, 0xFFFFFF))
            return QStringLiteral("udp audience: bad keypad ID '%1' (0-16777215)").arg(words[2]);
        // "-" is passed on as an empty string, and unlike keypad answer no check on a zero result
        // follows.
        if (!choicesFromLetters(words[3] == QLatin1String("-") ? QString() : words[3], choices))
            return QStringLiteral("udp audience: letters A-D (or -), not '%1'").arg(words[3]);
        datagram = audienceDatagram(id, choices);
        said = QStringLiteral("audience %1 %2").arg(id).arg(words[3].toUpper());
    } else if (what == QLatin1String("raw") && words.size() >= 3) {
        if (!parseHexBytes(words.mid(2).join(QLatin1Char(' ')), datagram))
            return QStringLiteral("usage: udp raw HEX");
        said = QStringLiteral("raw %1").arg(hexBytes(datagram));
    } else {
        return QStringLiteral("usage: ") + kUsageUdp;
    }
    // A short or failed send reports the socket's error string.
    if (m_udp->writeDatagram(datagram, m_options.udpHost, m_options.udpPort) != datagram.size())
        return QStringLiteral("udp: %1").arg(m_udp->errorString());
    print(QStringLiteral("sent udp ") + said);
    return QString();
}

// The choices of storm member i: fixed letters, or the cycle A, B, C, D,
// AB, AC, none.
static quint8 stormChoices(const QString &letters, qsizetype i)
{
    static const quint8 cycle[] = {0x01, 0x02, 0x04, 0x08, 0x03, 0x05, 0x00};
    // Member i takes entry i mod 7, so FIRST itself always gets A.
    if (letters.compare(QLatin1String("cycle"), Qt::CaseInsensitive) == 0)
        return cycle[i % 7];
    quint8 choices = 0;
    // stormCommand has probed the letters before any member is built, so the result is not checked
    // here.
    choicesFromLetters(letters == QLatin1String("-") ? QString() : letters, choices);
    return choices;
}

QString HandSim::stormCommand(const QStringList &words, bool udp)
{
    const QString name = udp ? QStringLiteral("udp audience-storm") : QStringLiteral("keypad storm");
    int first = 0, last = 0, ms = 1000;
    const int maxId = udp ? 0xFFFFFF : 999;
    // FIRST may equal LAST but not exceed it; MS defaults to 1000 and ranges from 0 to 600000.
    if (words.size() < 5 || words.size() > 6 || !toInt(words[2], first, 0, maxId) || !toInt(words[3], last, first, maxId)
        || (words.size() == 6 && !toInt(words[5], ms, 0, 600000)))
        return QStringLiteral("usage: %1 FIRST LAST LETTERS|cycle [MS]").arg(name);
    quint8 probe = 0;
    const QString letters = words[4];
    // The letters are probed once here, so a bad word is refused before anything is sent.
    if (letters.compare(QLatin1String("cycle"), Qt::CaseInsensitive) != 0 && letters != QLatin1String("-")
        && !choicesFromLetters(letters, probe))
        return QStringLiteral("%1: letters A-D, - or cycle, not '%2'").arg(name, letters);
    // Only keypad storms need a device; a UDP storm needs just the socket.
    if (!udp && m_devices.empty())
        return QStringLiteral("no device (start with --port COMn)");
    // Keypad k plays on receiver (k - FIRST) mod receivers; the members go
    // out in slices every 5 ms, spread over MS.
    struct Shot
    {
        int device;
        QByteArray bytes;
    };
    // Shared pointers keep the shot list and its cursor alive for the timer lambda after this
    // returns.
    auto shots = std::make_shared<QList<Shot>>();
    // For FIRST 10 and LAST 14 over two receivers, keypads 10, 12 and 14 go to device 0, and 11
    // and 13 to device 1.
    const int ports = udp ? 1 : int(m_devices.size());
    for (int k = first; k <= last; ++k) {
        const quint8 choices = stormChoices(letters, k - first);
        if (udp)
            shots->append({0, audienceDatagram(k, choices)});
        else
            shots->append({(k - first) % ports, keypadFrame("#5" + digits(k, 3) + char('0' + choices))});
    }
    constexpr int kSliceMs = 5;
    const int slices = qMax(1, ms / kSliceMs);
    // perSlice rounds up. 1000 members over 100 ms make 20 slices of 50; 100 members over 1000 ms
    // make 200 slices of 1, finishing after about 500 ms.
    const qsizetype perSlice = (shots->size() + slices - 1) / slices;
    auto next = std::make_shared<qsizetype>(0);
    auto *timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    auto fire = [this, shots, next, perSlice, timer, udp] {
        // Each tick sends at most perSlice members, carrying on where the previous tick stopped.
        for (qsizetype n = 0; n < perSlice && *next < shots->size(); ++n, ++*next) {
            const Shot &s = shots->at(*next);
            if (udp)
                m_udp->writeDatagram(s.bytes, m_options.udpHost, m_options.udpPort);
            else
                writeDeviceAt(s.device, s.bytes);
        }
        // After the last member the timer stops and frees itself.
        if (*next >= shots->size()) {
            timer->stop();
            timer->deleteLater();
        }
    };
    connect(timer, &QTimer::timeout, this, fire);
    // The first slice goes out at once; a storm that fits in it has already released its timer and
    // never starts it.
    fire();
    if (*next < shots->size())
        timer->start(kSliceMs);
    print(QStringLiteral("sent %1 %2-%3 %4 over %5 port%6 in %7 ms")
              .arg(udp ? QStringLiteral("audience-storm") : QStringLiteral("storm"))
              .arg(first)
              .arg(last)
              .arg(letters)
              .arg(ports)
              .arg(ports == 1 ? QString() : QStringLiteral("s"))
              .arg(ms));
    // The next script line waits the whole MS plus one slice, even when the members finish sooner.
    m_pendingWaitMs = ms + kSliceMs;
    return QString();
}

void HandSim::readDevice()
{
    char buf[1024];
    QByteArray bytes;
    // Drains everything available now; the readers below keep any partial frame until the rest
    // arrives.
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (bytes.isEmpty())
        return;
    // Wired mode decodes the frames the program sends; any other mode treats the bytes as keypad
    // text.
    if (m_options.mode == Mode::Wired)
        handleWiredBytes(bytes);
    else
        handleKeypadBytes(bytes);
}

void HandSim::handleWiredBytes(const QByteArray &bytes)
{
    // Each frame the reader returns gets one recv line.
    for (const SentFrame &frame : m_wiredReader.feed(bytes))
        print(QStringLiteral("recv ") + describe(frame));
}

void HandSim::handleKeypadBytes(const QByteArray &bytes)
{
    m_keypadBuffer += bytes;
    qsizetype end;
    // Frames end at the end character; text after the last one stays buffered for the next read.
    while ((end = m_keypadBuffer.indexOf(char(padlink::kFrameEnd))) >= 0) {
        QByteArray frame = m_keypadBuffer.left(end + 1);
        m_keypadBuffer.remove(0, end + 1);
        // The frame starts at the last class character before the CR.
        qsizetype start = -1;
        // Searching back from before the end keeps only the last frame start, so noise in front of
        // it is dropped.
        for (qsizetype i = frame.size() - 2; i >= 0; --i) {
            if (padlink::isClassChar(quint8(frame[i]))) {
                start = i;
                break;
            }
        }
        if (start < 0) {
            print(QStringLiteral("recv unknown %1").arg(hexBytes(frame)));
            continue;
        }
        handleKeypadFrame(frame.mid(start));
    }
    // A buffer that grows past 1024 bytes with no end is cut to its last 512, which bounds memory
    // and keeps a possible frame tail.
    if (m_keypadBuffer.size() > 1024)
        m_keypadBuffer = m_keypadBuffer.right(512);
}

void HandSim::handleKeypadFrame(const QByteArray &frame)
{
    const QByteArray text = frame.left(frame.size() - 1);
    // Five bytes is the least a frame can hold: class, command, two checksum characters and the
    // end.
    if (frame.size() < 5) {
        print(QStringLiteral("recv unknown %1").arg(hexBytes(frame)));
        return;
    }
    // body drops the two checksum characters and the end; text drops only the end and is what a
    // bad checksum prints.
    const QByteArray body = frame.left(frame.size() - 3);
    const uint8_t sum = padlink::frameChecksum(reinterpret_cast<const uint8_t *>(body.constData()), int(body.size()));
    if (quint8(frame[frame.size() - 3]) != quint8('0' + sum / 16) || quint8(frame[frame.size() - 2]) != quint8('0' + sum % 16)) {
        print(QStringLiteral("recv bad-checksum %1").arg(QString::fromLatin1(text)));
        return;
    }
    const char cls = body[0];
    const char cmd = body[1];
    bool ok = false;
    // Inbound handsets are two digits, as in "#>05"; a non-numeric pair leaves ok false, and the
    // frame is printed as plain.
    const int handset = body.size() >= 4 ? body.mid(2, 2).toInt(&ok) : 0;
    // A number frame needs eight body characters: class, command, two handset digits and four
    // shown ones.
    if (cls == '#' && ok && cmd == '8' && body.size() >= 8) {
        const QByteArray shown = body.mid(4, 4);
        m_shownNumbers.insert(handset, shown);
        print(QStringLiteral("recv number %1 %2").arg(handset).arg(QString::fromLatin1(shown)));
        if (!m_silentHandsets.contains(handset)) {
            // The ack repeats the handset, adds '1' and the last two shown characters: handset 5
            // showing "1234" gives "#8051" then "34".
            writeDevice(keypadFrame("#8" + digits(handset, 2) + '1' + shown.right(2)));
            print(QStringLiteral("sent ack %1").arg(handset));
        }
    } else if (cls == '#' && ok && (cmd == ';' || cmd == '<')) {
        print(QStringLiteral("recv %1 %2").arg(cmd == ';' ? QStringLiteral("accept") : QStringLiteral("reject")).arg(handset));
    } else if (cls == '#' && ok && cmd == '>') {
        print(QStringLiteral("recv query %1").arg(handset));
        if (!m_silentHandsets.contains(handset)) {
            // Replies give back the last number shown on that handset, or "0000" when none was.
            const QByteArray value = m_shownNumbers.value(handset, QByteArray("0000"));
            writeDevice(keypadFrame("#>" + digits(handset, 2) + value));
            print(QStringLiteral("sent reply %1 %2").arg(handset).arg(QString::fromLatin1(value)));
        }
    } else {
        print(QStringLiteral("recv frame %1").arg(QString::fromLatin1(body)));
    }
}

} // namespace qs
