// qs_resgen: draws the built-in pictures and synthesises the built-in
// sounds of the program folder (backgrounds under Res/images and images,
// button pictures under button, sounds under sound and Res/Sound). Spoken
// announcements use espeak-ng (Mandarin) when it is installed, tones
// otherwise.
//
//   qs_resgen PROGRAM_DIR [--no-speech]
#include "aviwriter.h"
#include "core/shippedrows.h"
#include "core/wholefile.h"
#include "pictures.h"
#include "wavwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <functional>

using namespace qs::resgen;

namespace {

// Set from the first argument; target() resolves every output path against it.
QString g_root;
// Each save adds to one of these counters; main exits with 1 when any write failed.
int g_written = 0;
int g_failed = 0;

QString target(const QString &relative) { return QDir(g_root).filePath(relative); }

// The timer screen's artwork: its buttons drawn under the hot areas the
// screen puts there (restart, reset, close; the clock itself pauses).
void drawTimerHotAreas(QImage &image)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold(232, 190, 90);
    const struct
    {
        QRect rect;
        const char *caption;
    } buttons[] = {{{720, 720, 43, 23}, "开始"}, {{848, 720, 43, 23}, "复位"}, {{952, 712, 68, 40}, "返回"}};
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    for (const auto &b : buttons) {
        QLinearGradient face(b.rect.topLeft(), b.rect.bottomLeft());
        face.setColorAt(0, QColor(255, 246, 200));
        face.setColorAt(0.5, QColor(244, 200, 84));
        face.setColorAt(1, QColor(176, 118, 20));
        p.setPen(QPen(gold.darker(140), 1));
        p.setBrush(face);
        p.drawRoundedRect(QRectF(b.rect).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        // The 40-pixel-high close button gets an 18-pixel caption; the two 23-pixel buttons get 13
        // pixels.
        font.setPixelSize(b.rect.height() > 30 ? 18 : 13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(70, 40, 10));
        p.drawText(b.rect, Qt::AlignCenter, QString::fromUtf8(b.caption));
    }
}

void saveImage(const QString &relative, const QImage &image)
{
    const QString file = target(relative);
    // Parent folders are created first, so nested names such as images/计时/背景.jpg can be written.
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Only a .bmp suffix gives BMP. Every other suffix, whatever it is, gets JPEG data at quality
    // 90.
    const bool ok
        = suffix == QLatin1String("bmp") ? qs::writeImageFile(file, image, "BMP") : qs::writeImageFile(file, image, "JPG", 90);
    ok ? ++g_written : ++g_failed;
}

void saveTone(const QString &relative, Tone tone)
{
    // The tone is taken by value, so normalising never changes the caller's tone.
    tone.normalise();
    tone.save(target(relative)) ? ++g_written : ++g_failed;
}

// ---- backgrounds -------------------------------------------------------

Backdrop navy()
{
    Backdrop b;
    b.top = QColor(10, 26, 74);
    b.bottom = QColor(4, 10, 34);
    b.glow = QColor(40, 110, 210, 150);
    b.rays = 9;
    b.pattern = Pattern::Hexagons;
    b.patternColor = QColor(140, 190, 255, 16);
    b.sparkles = 26;
    return b;
}

Backdrop crimson()
{
    Backdrop b;
    b.top = QColor(120, 8, 18);
    b.bottom = QColor(44, 2, 8);
    b.glow = QColor(236, 120, 40, 150);
    b.glowCentre = QPointF(512, 260);
    b.rays = 11;
    b.pattern = Pattern::Diagonals;
    b.patternColor = QColor(255, 210, 150, 12);
    b.sparkles = 40;
    return b;
}

Backdrop purple()
{
    Backdrop b;
    b.top = QColor(52, 14, 86);
    b.bottom = QColor(14, 4, 34);
    b.glow = QColor(190, 80, 220, 130);
    b.rays = 9;
    b.pattern = Pattern::Dots;
    b.patternColor = QColor(255, 200, 255, 26);
    b.sparkles = 34;
    return b;
}

Backdrop teal()
{
    Backdrop b;
    b.top = QColor(6, 66, 84);
    b.bottom = QColor(2, 20, 32);
    b.glow = QColor(40, 200, 200, 120);
    b.rays = 7;
    b.pattern = Pattern::Hexagons;
    b.patternColor = QColor(160, 255, 240, 15);
    b.sparkles = 20;
    return b;
}

Backdrop midnight()
{
    Backdrop b;
    b.top = QColor(6, 10, 30);
    b.bottom = QColor(0, 0, 6);
    b.glow = QColor(30, 90, 200, 140);
    b.glowCentre = QPointF(512, 384);
    b.glowRadius = 430;
    b.pattern = Pattern::Rings;
    b.glowCentre = QPointF(512, 360);
    b.patternColor = QColor(120, 170, 255, 20);
    return b;
}

Backdrop ember()
{
    Backdrop b;
    b.top = QColor(92, 24, 4);
    b.bottom = QColor(30, 6, 2);
    b.glow = QColor(255, 140, 30, 150);
    b.rays = 8;
    b.pattern = Pattern::Diagonals;
    b.patternColor = QColor(255, 190, 120, 12);
    b.sparkles = 50;
    return b;
}

Backdrop golden()
{
    Backdrop b;
    b.top = QColor(252, 236, 190);
    b.bottom = QColor(214, 162, 70);
    b.glow = QColor(255, 255, 235, 220);
    b.glowCentre = QPointF(512, 320);
    b.rays = 12;
    b.pattern = Pattern::Dots;
    b.patternColor = QColor(150, 90, 10, 22);
    b.accent = QColor(176, 30, 30);
    b.sparkles = 30;
    return b;
}

// Takes the backdrop by value and returns the copy, so calls nest: withBoard(withBand(navy(),
// ...), ...).
Backdrop withBand(Backdrop b, QRect band)
{
    b.titleBand = band;
    return b;
}

Backdrop withBoard(Backdrop b, QRect board)
{
    b.board = board;
    return b;
}

// A band across the top, shared by the selection, team-score and risk backgrounds.
const QRect kTopBand(110, 26, 804, 100);

void writeBackdrops()
{
    struct Entry
    {
        const char *file;
        std::function<Backdrop()> make;
    };
    // The title: a light ribbon behind the organiser's line (top 100) and
    // the event's title (top 300).
    auto title = [] {
        Backdrop b = crimson();
        b.titleBand = QRect(60, 70, 904, 330);
        b.bandDividerY = 232;
        b.floorLight = QColor(255, 214, 150, 150);
        return b;
    };
    auto titleAlt = [] {
        Backdrop b = navy();
        b.titleBand = QRect(60, 70, 904, 330);
        b.bandTint = QColor(226, 236, 255);
        b.bandDividerY = 232;
        b.floorLight = QColor(170, 210, 255, 140);
        return b;
    };
    const Entry entries[] = {
        // The settings' default pictures (install folder = program folder).
        {"images/01主题标版.jpg", title},
        {"images/通用背景.jpg", [] { return navy(); }},
        {"images/试题。必答选题.jpg", [] { return withBand(navy(), kTopBand); }},
        {"images/试题。必答题选组.jpg", [] { return withBand(teal(), kTopBand); }},
        // The question screen: a header strip for the round line (top 10) and
        // a board for the question text.
        {"images/试题。内容界面.jpg", [] { return withBoard(withBand(navy(), QRect(24, 2, 976, 50)), QRect(52, 66, 920, 540)); }},
        {"images/记分。排序.jpg", [] { return purple(); }},
        {"images/风险题.jpg", [] { return withBand(ember(), QRect(150, 150, 724, 96)); }},
        {"images/计时/背景.jpg", [] { return midnight(); }},
        {"images/规则。竞赛.jpg", [] { return withBoard(withBand(navy(), QRect(262, 30, 500, 84)), QRect(16, 140, 993, 521)); }},
        // Built-in fallbacks of the screens.
        {"Res/images/主界面.jpg", titleAlt},
        {"Res/images/01主界面.jpg", [] { return midnight(); }},
        {"Res/images/通用背景.jpg", [] { return navy(); }},
        {"Res/images/竞赛主界面.jpg", [] { return crimson(); }},
        {"Res/images/选题背景.jpg", [] { return withBand(navy(), kTopBand); }},
        {"Res/images/团体计分背景.jpg", [] { return withBand(purple(), kTopBand); }},
        {"Res/images/风险题背景.jpg", [] { return withBand(ember(), kTopBand); }},
        {"Res/images/颁奖个人.jpg",
         [] {
             Backdrop b = golden();
             b.titleBand = QRect(190, 4, 644, 70);
             b.bandTint = QColor(255, 250, 236);
             return b;
         }},
        {"Res/images/竞赛规则.jpg", [] { return withBoard(navy(), QRect(16, 140, 993, 521)); }},
        {"Res/images/倒计时背景.jpg", [] { return midnight(); }},
    };
    // Lowercased names of everything already written. The second pass compares against them
    // case-insensitively, so no file is painted twice.
    QStringList done;
    for (const Entry &e : entries) {
        saveImage(QString::fromUtf8(e.file), paintBackdrop(e.make()));
        done << QString::fromUtf8(e.file).toLower();
    }

    // Every picture the shipped layout rows name, in a look of its kind.
    const QHash<QString, std::function<Backdrop()>> byName = {
        {QStringLiteral("选手介绍"), [] { return navy(); }},   {QStringLiteral("评委介绍"), [] { return teal(); }},
        {QStringLiteral("演唱比赛"), [] { return purple(); }}, {QStringLiteral("观众投票"), [] { return teal(); }},
        {QStringLiteral("投票结果"), [] { return teal(); }},   {QStringLiteral("成绩"), [] { return purple(); }},
        {QStringLiteral("计时器"), [] { return midnight(); }}, {QStringLiteral("抢答器"), [] { return midnight(); }},
    };
    // Copied per iteration so the separator replacement works on a local string. Backslashes
    // become slashes to match the names above.
    for (QString stored : qs::shippedPictures()) {
        stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (done.contains(stored.toLower()))
            continue;
        const QFileInfo info(stored);
        // Pictures under button/ are left to writeButtons.
        if (stored.startsWith(QLatin1String("button/"), Qt::CaseInsensitive))
            continue; // drawn with the buttons
        // Keyed by base name without folder or extension; names not in the table get the navy
        // look.
        const auto make = byName.value(info.completeBaseName(), [] { return navy(); });
        QImage picture = paintBackdrop(make());
        // Only pictures named 计时器 get the three buttons drawn over the backdrop.
        if (info.completeBaseName() == QStringLiteral("计时器"))
            drawTimerHotAreas(picture);
        saveImage(stored, picture);
        // Recorded so that a name listed twice in the shipped rows is written once.
        done << stored.toLower();
    }
}

// ---- buttons -----------------------------------------------------------

void writeButtons()
{
    // JPEG and BMP have no transparency: the corners take the colour of the
    // background each picture usually sits on.
    auto look = [](QColor light, QColor base, QColor dark, QColor outside) {
        ButtonLook l {light, base, dark, outside};
        l.radius = 0.12;
        return l;
    };
    const QColor goldLight(255, 246, 200), goldBase(244, 200, 84), goldDark(176, 118, 20);
    const QColor pearlLight(255, 255, 255), pearlBase(228, 236, 248), pearlDark(150, 170, 200);
    const QColor skyLight(240, 250, 255), skyBase(170, 214, 250), skyDark(60, 120, 190);
    const QColor menuBand(22, 12, 16), navyStage(14, 34, 86), tealStage(10, 40, 72), crimsonStage(112, 20, 24),
        purpleStage(40, 12, 70), emberStage(80, 22, 6);
    // The timer disc usually sits on the question board, so its corners take the board's white.
    ButtonLook disc {QColor(255, 255, 255), QColor(232, 232, 238), QColor(150, 150, 170), QColor(244, 246, 250), 0.5, true};

    // Each button's outside colour matches the stage it usually sits on: the menu band for btf02,
    // purple for the three team buttons.
    saveImage(QStringLiteral("button/btf02.jpg"), paintButton(look(goldLight, goldBase, goldDark, menuBand), QSize(200, 84)));
    saveImage(QStringLiteral("button/btf03.jpg"),
              paintButton(look(pearlLight, pearlBase, pearlDark, navyStage), QSize(140, 140)));
    saveImage(QStringLiteral("button/btf04.jpg"), paintButton(look(skyLight, skyBase, skyDark, tealStage), QSize(220, 180)));
    saveImage(QStringLiteral("button/button06.jpg"),
              paintButton(look(goldLight, goldBase, goldDark, crimsonStage), QSize(480, 200)));
    saveImage(QStringLiteral("button/button07.jpg"), paintButton(disc, QSize(400, 400)));
    saveImage(QStringLiteral("button/组分数按钮.bmp"),
              paintButton(look(pearlLight, pearlBase, pearlDark, purpleStage), QSize(240, 120)));
    saveImage(QStringLiteral("button/组别名按钮.bmp"),
              paintButton(look(goldLight, goldBase, goldDark, purpleStage), QSize(240, 120)));
    saveImage(QStringLiteral("button/组编号按钮.bmp"),
              paintButton(look(QColor(255, 238, 200), QColor(255, 176, 70), QColor(190, 90, 10), purpleStage), QSize(240, 120)));
    saveImage(QStringLiteral("button/选题组界面.bmp"),
              paintButton(look(skyLight, skyBase, skyDark, emberStage), QSize(140, 140)));
}

// ---- sounds ------------------------------------------------------------

class Speaker
{
public:
    explicit Speaker(bool enabled)
    {
        // findExecutable returns an empty string when espeak-ng is not on the path, and
        // available() is then false.
        if (enabled)
            m_program = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    }
    // Also needs the temporary folder, where each recording is written before it is read back.
    bool available() const { return !m_program.isEmpty() && m_dir.isValid(); }

    // Speaks Mandarin text; empty when it cannot.
    std::vector<float> say(const QString &text, int *rate)
    {
        if (!available())
            return {};
        // Every call writes the same file and overwrites the previous recording.
        const QString file = m_dir.filePath(QStringLiteral("speech.wav"));
        QProcess p;
        // Mandarin voice, 150 words a minute, amplitude 180, output written to the WAV file
        // instead of played.
        p.start(m_program,
                {QStringLiteral("-v"), QStringLiteral("cmn"), QStringLiteral("-s"), QStringLiteral("150"), QStringLiteral("-a"),
                 QStringLiteral("180"), QStringLiteral("-w"), file, text});
        // Waits up to 30 seconds. A timeout or a nonzero exit gives an empty result, and callers
        // then fall back to tones.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        // readWav sets *rate to the recording's sample rate, which the caller passes on to mix.
        return readWav(file, rate);
    }

private:
    QString m_program;
    QTemporaryDir m_dir;
};

using V = Tone::Voice;

// Notes of the scale (Hz).
constexpr double C5 = 523.25, E5 = 659.25, G5 = 783.99, A5 = 880.0, C6 = 1046.5, E6 = 1318.5, G6 = 1568.0;
// Lower notes for the falling point-loss figure and the foul fallback.
constexpr double G4 = 392.0, D4 = 293.66, C4 = 261.63, E4 = 329.63;

Tone fanfare()
{
    // Three short C5 notes, then from 0.48 s a held chord with a bell an octave above.
    Tone t(2.0);
    t.note(0.00, C5, 0.16, 0.5, V::Brass);
    t.note(0.16, C5, 0.16, 0.5, V::Brass);
    t.note(0.32, C5, 0.16, 0.5, V::Brass);
    t.note(0.48, G5, 0.9, 0.6, V::Brass);
    t.note(0.48, E5, 0.9, 0.35, V::Brass);
    t.note(0.48, C5, 0.9, 0.3, V::Brass);
    t.note(0.48, C6, 1.4, 0.25, V::Bell);
    return t;
}

Tone chime()
{
    Tone t(1.0);
    t.note(0.0, E6, 0.9, 0.6, V::Bell);
    t.note(0.22, C6, 0.8, 0.6, V::Bell);
    return t;
}

Tone buzzer(double seconds = 0.45)
{
    // Example: 0.45 s of buzz in a 0.5 s tone, leaving a 0.05 s tail.
    Tone t(seconds + 0.05);
    t.note(0.0, 180, seconds, 0.5, V::Buzzer);
    // The 180 Hz and 184 Hz notes beat against each other four times a second, which roughens the
    // buzz.
    t.note(0.0, 184, seconds, 0.3, V::Buzzer);
    return t;
}

void writeSounds(Speaker &speaker)
{
    // The ready count: three beeps and the start tone.
    {
        // Beeps at 0, 1 and 2 s, then the start tone at 3.0 s, ending at 3.7 s within the 3.8 s
        // length.
        Tone t(3.8);
        for (int i = 0; i < 3; ++i)
            t.note(i * 1.0, A5, 0.18, 0.6, V::Sine);
        t.note(3.0, C6, 0.7, 0.7, V::Sine);
        t.note(3.0, E6, 0.7, 0.3, V::Bell);
        saveTone(QStringLiteral("sound/321开始抢答.WAV"), t);
    }
    saveTone(QStringLiteral("sound/抢答到提示.wav"), chime());
    {
        Tone t = buzzer(0.3);
        t.note(0.4, 180, 0.3, 0.5, V::Buzzer);
        saveTone(QStringLiteral("sound/抢答无效.wav"), t);
    }
    {
        Tone t(3.0);
        t.note(0.0, 98, 2.9, 0.7, V::Gong);
        t.note(0.0, 196, 2.0, 0.25, V::Bell);
        saveTone(QStringLiteral("sound/时间到.wav"), t);
    }
    {
        Tone t(1.2);
        const double notes[] = {C5, E5, G5, C6, E6};
        // A rising arpeggio, one note every 80 ms, topped at 0.40 s by G6.
        for (int i = 0; i < 5; ++i)
            t.note(i * 0.08, notes[i], 0.7, 0.45, V::Bell);
        t.note(0.40, G6, 0.6, 0.25, V::Bell);
        saveTone(QStringLiteral("sound/加分.wav"), t);
    }
    {
        Tone t(1.1);
        t.note(0.0, G4, 0.28, 0.5, V::Brass);
        t.note(0.28, E4, 0.28, 0.5, V::Brass);
        // 0.94 × C4 ≈ 245.9 Hz, about a semitone below C4, so the last note falls flat.
        t.note(0.56, C4 * 0.94, 0.5, 0.5, V::Brass);
        saveTone(QStringLiteral("sound/减分.wav"), t);
    }
    {
        Tone t(1.3);
        // Three 1 kHz beeps, 0.4 s apart.
        for (int i = 0; i < 3; ++i)
            t.note(i * 0.4, 1000, 0.12, 0.5, V::Sine);
        saveTone(QStringLiteral("sound/等待提示音.wav"), t);
    }
    {
        Tone t = fanfare();
        t.note(1.5, E5, 0.16, 0.5, V::Brass);
        t.note(1.66, G5, 0.16, 0.5, V::Brass);
        t.note(1.82, C6, 1.2, 0.6, V::Brass);
        t.note(1.82, E5, 1.2, 0.3, V::Brass);
        saveTone(QStringLiteral("sound/成绩排名1.wav"), t);
    }
    {
        // The start jingle, then the welcome spoken.
        Tone t = fanfare();
        // Stays 0 when speech is unavailable; the result is then empty and mix is skipped.
        int rate = 0;
        const std::vector<float> speech = speaker.say(QStringLiteral("欢迎使用知识竞赛系统"), &rate);
        if (!speech.empty())
            t.mix(1.6, speech, rate, 1.6);
        saveTone(QStringLiteral("sound/欢迎使用知识竞赛系统.WAV"), t);
    }
    // The countdown screen's background: silence (a WAV stream; the player
    // decides by content, not by name).
    saveTone(QStringLiteral("sound/静音.mp3"), Tone(1.0));

    // Timer alarms.
    {
        Tone t(0.3);
        t.note(0.0, 1760, 0.12, 0.5, V::Sine);
        t.note(0.14, 1760, 0.12, 0.5, V::Sine);
        saveTone(QStringLiteral("Res/Sound/报警提示.WAV"), t);
    }
    {
        Tone t(1.4);
        t.note(0.0, 880, 1.2, 0.6, V::Buzzer);
        t.note(0.0, 98, 1.3, 0.5, V::Gong);
        saveTone(QStringLiteral("Res/Sound/时间到提示.WAV"), t);
    }

    // Announcements: "cg" + number (buzz accepted), "fg" + number (foul).
    for (int n = 1; n <= 30; ++n) {
        // Two digits with a leading zero: 7 gives "07", so the files run cg01 to cg30.
        const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        int rate = 0;
        Tone success = chime();
        const std::vector<float> yes = speaker.say(QStringLiteral("%1号选手抢答成功").arg(n), &rate);
        if (!yes.empty())
            success.mix(0.45, yes, rate, 1.6);
        else
            for (int i = 0; i < std::min(n, 10); ++i)
                success.note(0.5 + i * 0.12, G6, 0.08, 0.3, V::Sine);
        // The same rate variable is reused; each say call sets it again.
        saveTone(QStringLiteral("Res/Sound/cg%1.wav").arg(number), success);

        Tone foul = buzzer(0.35);
        const std::vector<float> no = speaker.say(QStringLiteral("%1号选手违规").arg(n), &rate);
        if (!no.empty())
            foul.mix(0.45, no, rate, 1.6);
        else
            for (int i = 0; i < std::min(n, 10); ++i)
                foul.note(0.5 + i * 0.12, D4, 0.08, 0.4, V::Sine);
        saveTone(QStringLiteral("Res/Sound/fg%1.wav").arg(number), foul);
    }
}

} // namespace

// ---- the demo's media questions ----------------------------------------------

namespace {

QFont sansFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A "禁止吸烟" sign: red ring and bar over a cigarette (no caption: the
// question asks what it means).
QImage noSmokingSign()
{
    // White ground; the sign is drawn directly onto it.
    QImage image(480, 440, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(60, 40, 360, 360);
    // The cigarette and its smoke.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(120, 205, 190, 34));
    p.setBrush(QColor(230, 120, 40));
    p.drawRect(QRectF(310, 205, 46, 34));
    p.setPen(QPen(QColor(90, 90, 90), 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath smoke(QPointF(140, 195));
    smoke.cubicTo(QPointF(120, 160), QPointF(170, 140), QPointF(145, 100));
    p.drawPath(smoke);
    // Ring and bar.
    p.setPen(QPen(QColor(200, 16, 30), 40, Qt::SolidLine, Qt::FlatCap));
    // The ring is inset by half the 40-pixel pen, so the stroke's outer edge stays within the
    // 360-pixel square.
    p.drawEllipse(ring.adjusted(20, 20, -20, -20));
    // Flat caps end the bar at exactly its two points inside the ring.
    p.drawLine(QPointF(136, 116), QPointF(344, 324));
    return image;
}

// One frame of the extinguisher video: the step's number, word and drawing.
QImage extinguisherFrame(int step, double t)
{
    static const char *const words[] = {"提", "拔", "握", "压"};
    static const char *const lines[] = {"提起灭火器", "拔掉保险销", "握住喷管，对准火焰根部", "压下压把，左右扫射"};
    QImage image(480, 270, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, 0, 270);
    sky.setColorAt(0, QColor(20, 36, 80));
    sky.setColorAt(1, QColor(8, 14, 34));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), sky);
    // The extinguisher: a red cylinder with a black hose, lifted a little in step one.
    const double lift = step == 0 ? 18 * t : 18;
    const QRectF body(70, 90 - lift, 70, 150);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 36));
    p.drawRoundedRect(body, 18, 18);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(92, 70 - lift, 26, 22));
    // The pin shows in step 0 and in the first half of step 1, sliding right by 60 × t as it is
    // pulled.
    if (step < 1 || (step == 1 && t < 0.5)) { // the safety pin, pulled in step two
        p.setBrush(QColor(240, 200, 60));
        p.drawEllipse(QPointF(step == 1 ? 130 + 60 * t : 130, 80 - lift), 9, 9);
    }
    QPen hose(QColor(30, 30, 30), 9, Qt::SolidLine, Qt::RoundCap);
    p.setPen(hose);
    // From step 2 the nozzle aims at the flames; before that it hangs by the body.
    const QPointF nozzle = step >= 2 ? QPointF(230, 190) : QPointF(150, 200 - lift);
    p.drawLine(QPointF(112, 78 - lift), nozzle);
    if (step == 3) { // the spray sweeping the flames
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 235, 245, 200));
        // sin(t × 2π) makes one full sweep of ±20 pixels per step.
        const double sweep = 20 * std::sin(t * 6.283);
        QPolygonF cone({nozzle, QPointF(380, 200 + sweep - 30), QPointF(380, 200 + sweep + 30)});
        p.drawPolygon(cone);
    }
    // Flames, smaller as the spray works.
    const double size = step == 3 ? 1.0 - 0.7 * t : 1.0;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // Each flame flickers with its own phase offset i.
        const double x = 360 + i * 28, h = (60 + 20 * std::sin(t * 12 + i)) * size;
        p.setBrush(QColor(250, 140 + 30 * i, 30));
        QPainterPath flame(QPointF(x - 16, 240));
        flame.quadTo(QPointF(x - 20, 240 - h * 0.6), QPointF(x, 240 - h));
        flame.quadTo(QPointF(x + 20, 240 - h * 0.6), QPointF(x + 16, 240));
        p.drawPath(flame);
    }
    p.setPen(QColor(255, 246, 214));
    p.setFont(sansFont(64, true));
    // words and lines are indexed by step, so step must be 0 to 3.
    p.drawText(QRect(250, 10, 220, 80), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(words[step]));
    p.setFont(sansFont(24, true));
    p.drawText(QRect(0, 236, 480, 34), Qt::AlignCenter, QString::fromUtf8(lines[step]));
    return image;
}

} // namespace

// Files of the demo's picture, sound and video questions (Res/media).
void writeDemoMedia(Speaker &speaker)
{
    QDir().mkpath(target(QStringLiteral("Res/media")));
    // Written directly, not through saveImage, but counted the same way.
    qs::writeImageFile(target(QStringLiteral("Res/media/安全标志.jpg")), noSmokingSign(), "JPG", 90) ? ++g_written : ++g_failed;

    // A fire engine's siren, then the number spoken when speech is there.
    {
        Tone t(4.5);
        // Alternating 660 Hz and 880 Hz, 0.45 s each. Four cycles end at 3.6 s; the speech mixed
        // in from 0.9 s runs over the siren.
        for (int i = 0; i < 4; ++i) {
            t.note(i * 0.9, 660, 0.45, 0.5, Tone::Voice::Sine);
            t.note(i * 0.9 + 0.45, 880, 0.45, 0.5, Tone::Voice::Sine);
        }
        int rate = 0;
        const std::vector<float> speech = speaker.say(QStringLiteral("发生火灾时，请立即拨打火警电话，幺幺九"), &rate);
        if (!speech.empty())
            t.mix(0.9, speech, rate, 1.8);
        saveTone(QStringLiteral("Res/media/火警电话.wav"), t);
    }

    // Four steps of a second each at 8 frames a second.
    MjpegAvi video(480, 270, 8);
    bool ok = true;
    for (int step = 0; step < 4; ++step)
        for (int f = 0; f < 8; ++f)
            ok = video.addFrame(extinguisherFrame(step, f / 8.0), 75) && ok;
    (ok && video.save(target(QStringLiteral("Res/media/灭火器使用.avi")))) ? ++g_written : ++g_failed;
}

// ---- slides --------------------------------------------------------------

// The demo contest's presentation round shows a short PDF lecture.
void writeSlides()
{
    const QString file = target(QStringLiteral("Res/ppt/安全知识讲座.pdf"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // A 1024 × 768 point page at 72 dpi, so painter units equal points and the backdrop fills the
    // page exactly.
    pdf.setPageSize(QPageSize(QSizeF(1024, 768), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72);
    pdf.setTitle(QStringLiteral("安全知识讲座"));
    const struct
    {
        const char *title;
        const char *lines;
    } pages[] = {
        {"安全知识讲座", "2026年安全生产知识竞赛\n演示环节"},
        {"消防安全", "发现火情，立即拨打119\n会使用灭火器：提、拔、握、压\n保持疏散通道畅通"},
        {"用电安全", "不私拉乱接电线\n离开时切断电源\n电器着火先断电，再灭火"},
        {"交通安全", "行人走人行道\n驾车系好安全带\n不酒后驾驶"},
    };
    QPainter p(&pdf);
    bool first = true;
    for (const auto &page : pages) {
        // newPage runs before every page but the first, so the PDF has no leading blank page.
        if (!first)
            pdf.newPage();
        first = false;
        // The backdrop is repainted for every page; its band matches the title rectangle drawn
        // below.
        const QImage backdrop = paintBackdrop(withBand(navy(), QRect(112, 60, 800, 120)));
        p.drawImage(QRect(0, 0, 1024, 768), backdrop);
        QFont titleFont(QStringLiteral("Noto Sans CJK SC"));
        titleFont.setPixelSize(56);
        titleFont.setBold(true);
        p.setFont(titleFont);
        p.setPen(QColor(190, 20, 30));
        p.drawText(QRect(112, 60, 800, 120), Qt::AlignCenter, QString::fromUtf8(page.title));
        QFont body(QStringLiteral("Noto Sans CJK SC"));
        body.setPixelSize(40);
        p.setFont(body);
        p.setPen(Qt::white);
        // The body's line breaks come from the newline characters in each page's text.
        p.drawText(QRect(140, 260, 760, 420), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(page.lines));
    }
    (p.end() && !bytes.isEmpty() && qs::writeWholeFile(file, bytes)) ? ++g_written : ++g_failed;
}

// The intermission's picture, shown when no intermission movie can play.
void writeIntermission()
{
    Backdrop b = crimson();
    // The band's rectangle encloses both text rectangles drawn below: 262 to 388 for the title and
    // 398 to 462 for the line.
    b.titleBand = QRect(112, 250, 800, 220);
    b.bandDividerY = 392;
    b.floorLight = QColor(255, 214, 150, 150);
    QImage picture = paintBackdrop(b);
    QPainter p(&picture);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont title(QStringLiteral("Noto Sans CJK SC"));
    title.setPixelSize(96);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(170, 20, 30));
    p.drawText(QRect(112, 262, 800, 126), Qt::AlignCenter, QStringLiteral("中途休息"));
    QFont line(QStringLiteral("Noto Sans CJK SC"));
    line.setPixelSize(40);
    p.setFont(line);
    p.setPen(QColor(120, 70, 20));
    p.drawText(QRect(112, 398, 800, 64), Qt::AlignCenter, QStringLiteral("精彩稍后继续"));
    p.end();
    saveImage(QStringLiteral("Res/images/中途休息.jpg"), picture);
}

int main(int argc, char **argv)
{
    // Offscreen rendering lets the tool run without a display; a platform already set in the
    // environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // Exit code 2 for a missing program folder, before anything is written.
    if (args.size() < 2) {
        err << "usage: qs_resgen PROGRAM_DIR [--no-speech]\n";
        return 2;
    }
    g_root = args.at(1);
    // --no-speech is looked for among all the arguments, so its position does not matter.
    Speaker speaker(!args.contains(QStringLiteral("--no-speech")));
    // Backdrops come before buttons so that writeButtons, run later, has the final say on button/
    // pictures.
    writeBackdrops();
    writeButtons();
    writeSounds(speaker);
    writeSlides();
    writeIntermission();
    writeDemoMedia(speaker);
    // Speech availability is reported once for the whole run.
    QTextStream(stdout) << "qs_resgen: " << g_written << " files"
                        << (speaker.available() ? " (speech: espeak-ng)" : " (tones only)") << '\n';
    if (g_failed > 0) {
        err << "qs_resgen: " << g_failed << " files could not be written\n";
        return 1;
    }
    return 0;
}
