/*
 * Builds the buzzer console stage over a question session: a full-stage panel with a background
 * picture, a round band, a card for the winner or foul, a big clock, and a bottom bar of command
 * captions, round, contestant and points boxes, and a grid of groups. BuzzerConsole holds the
 * console's state; the view reads it back in refresh() and showClockState() whenever the console
 * signals a change, and passes caption clicks either to the console or to the command sink. The
 * contestant and points boxes are tied to the session in both directions, and equality checks stop
 * each side from rewriting the other. buildBar must run before buildGrid and before the connects
 * on m_contestant and m_points, because those use the widgets it creates.
 */
#include "consoleview.h"

#include "core/layoutstore.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagestyle.h"
#include "core/ui/stagetext.h"
#include "quiz/logic/buzzerconsole.h"
#include "quiz/logic/questionsession.h"
#include "quiz/logic/questiontimer.h"
#include "quiz/logic/scoredesk.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {
const QString kSection = QStringLiteral("HJ_JM");
constexpr int kStageWidth = 1024;
constexpr int kStageHeight = 768;
// The console's stage: the round on a band at the top, who won or fouled
// below it, the clock in the middle.
const QRect kRoundBand(172, 16, 680, 66);
const QRect kPickPanel(232, 96, 560, 120);
const QRect kClockPanel(192, 232, 640, 240);
// Width of the number label on the pick card; the name label gets what is left after the margins,
// 560 - 170 - 34 = 356 pixels.
constexpr int kPickNumberWidth = 170;

// Gives a centred label with a fixed geometry and no font of its own; fitBig or fitFont sets the
// font later, once the text is known.
QLabel *bigLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    return label;
}

// Uses the stored number, or else the catalogue default; toInt() turns a default that is not a
// number into 0.
int sized(const SectionReader &s, const QString &key) { return s.number(key, Settings::catalogueDefault(kSection, key).toInt()); }

int colour(const SectionReader &s, const QString &key) { return s.color(key, Settings::catalogueDefault(kSection, key)); }

// Caption -> what a click does.
struct CaptionDef
{
    const char *name;
    const char *text;
};
// The order sets where each caption goes, left to right in 64-pixel steps. A click is dispatched
// on the caption's text, not on its object name.
constexpr CaptionDef kCaptions[] = {
    {"Label5", "计时"}, {"Label6", "暂停"},  {"Label7", "抢答"},  {"Label8", "违规"},
    {"Label9", "加分"}, {"Label10", "减分"}, {"Label11", "复位"}, {"consoleBack", "返回"},
};

// Only the first row for each group number is kept and later duplicates are ignored. If the query
// fails the map is empty, and the pick card then shows no group name.
QMap<int, QString> groupNames(QSqlDatabase db)
{
    QMap<int, QString> names;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT groupno, groupname FROM groupname ORDER BY groupno")))
        while (q.next())
            if (!names.contains(q.value(0).toInt()))
                names.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    return names;
}

// Sets only the WindowText role, so other palette colours stay as they were.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}
} // namespace

ConsoleView::ConsoleView(QWidget *stage, QSqlDatabase db, const Settings &settings, const ProgramFolder &folder,
                         QuestionSession &session, ScoreRecorder &recorder, GroupDirectory &groups, CommandSink runCommand,
                         QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_console(std::make_unique<BuzzerConsole>(session, recorder, groups))
    , m_runCommand(std::move(runCommand))
{
    const SectionReader s(settings, kSection);
    m_panel = new QFrame(stage);
    m_panel->setObjectName(QStringLiteral("Panel5"));
    m_panel->setGeometry(0, 0, kStageWidth, kStageHeight);
    m_panel->setAutoFillBackground(true);

    // The background comes from module "抢答器". existingPicture falls back to the shipped main
    // picture, and an empty result leaves the label without a pixmap.
    TGNMK module;
    ReadGNMK(db, QStringLiteral("抢答器"), QString(), module);
    auto *background = new QLabel(m_panel);
    background->setObjectName(QStringLiteral("Image3"));
    background->setGeometry(m_panel->rect());
    background->setScaledContents(true);
    const QString picture = existingPicture(folder, module.BackPicture, QStringLiteral("Res/images/01主界面.jpg"));
    if (!picture.isEmpty())
        background->setPixmap(QPixmap(folder.resolve(picture)));

    m_groupNames = groupNames(db);
    m_roundBand = new StagePanel(StageFrame::Band, m_panel);
    m_roundBand->setGeometry(kRoundBand);
    m_roundText = bigLabel(m_roundBand, QStringLiteral("roundName"), QString(), m_roundBand->rect().adjusted(40, 8, -40, -12));
    setTextColor(m_roundText, stagecolor::ink);

    m_pickPanel = new StagePanel(StageFrame::Winner, m_panel);
    m_pickPanel->setGeometry(kPickPanel);
    m_numberSizePt = sized(s, QStringLiteral("HJ_JM_ST_HT_FontSize"));
    // The stored size is raised to at least 64 pt but never lowered.
    m_numberSizePt = qMax(m_numberSizePt, 64); // the winner reads from the back of the hall
    m_number
        = bigLabel(m_pickPanel, QStringLiteral("Label4"), QString(), QRect(14, 8, kPickNumberWidth, kPickPanel.height() - 22));
    m_pickText = bigLabel(m_pickPanel, QStringLiteral("pickName"), QString(),
                          QRect(kPickNumberWidth + 14, 8, kPickPanel.width() - kPickNumberWidth - 34, kPickPanel.height() - 22));
    // Stays hidden until refresh() finds a pick or a number.
    m_pickPanel->hide();

    m_clockPanel = new StagePanel(StageFrame::Card, m_panel);
    m_clockPanel->setGeometry(kClockPanel);
    const QRect clockText = m_clockPanel->rect().adjusted(20, 12, -20, -22);
    m_timerSizePt = sized(s, QStringLiteral("HJ_JM_ST_JS_FontSize"));
    m_timerColor = colorFromStored(colour(s, QStringLiteral("HJ_JM_ST_JS_FontColor")));
    m_timer = bigLabel(m_clockPanel, QStringLiteral("Label1"), QStringLiteral("00:00"), clockText);
    m_scoreSizePt = sized(s, QStringLiteral("HJ_JM_ST_FS_FontSize"));
    m_scoreColor = colorFromStored(colour(s, QStringLiteral("HJ_JM_ST_FS_FontColor")));
    // Shares the clock's rectangle with m_timer; refresh() shows exactly one of the two.
    m_score = bigLabel(m_clockPanel, QStringLiteral("Label3"), QString(), clockText);
    setTextColor(m_score, m_scoreColor);
    m_score->hide();

    // Order matters: buildGrid uses m_bar's width and fills m_contestant, and fillRounds fills
    // m_rounds, all of which buildBar creates.
    buildBar(db, settings, folder);
    buildGrid(db);
    fillRounds(db);

    connect(&session.timer(), &QuestionTimer::labelChanged, this, &ConsoleView::showTimerLabel);
    connect(m_console.get(), &BuzzerConsole::changed, this, &ConsoleView::refresh);
    // m_gridScores was filled with one label per cell in cell order, so index i of the cells
    // matches index i of the labels.
    connect(m_console.get(), &BuzzerConsole::gridScoreChanged, this, [this](int group, const QString &score) {
        const QList<ConsoleCell> &cells = m_console->cells();
        for (int i = 0; i < cells.size() && i < m_gridScores.size(); ++i)
            if (cells[i].group == group)
                m_gridScores[i]->setText(score);
    });
    connect(&session, &QuestionSession::contestantChanged, m_contestant, [this](const QString &text) {
        // Skipping equal text keeps setEditText from firing editTextChanged back into
        // setContestant.
        if (m_contestant->currentText() != text)
            m_contestant->setEditText(text);
    });
    connect(&session, &QuestionSession::pointsChanged, m_points, [this](const QString &text) {
        if (m_points->text() != text)
            m_points->setText(text);
    });
    // Shows the current state at once, before any signal arrives.
    showTimerLabel(session.timer().label());
    refresh();
    m_panel->raise();
    m_panel->show();
}

ConsoleView::~ConsoleView() = default;

void ConsoleView::buildBar(QSqlDatabase db, const Settings &settings, const ProgramFolder &folder)
{
    Q_UNUSED(settings);
    Q_UNUSED(folder);
    TShuXing bar;
    bar.Width = kStageWidth;
    bar.Height = 160;
    // These are preset in the element before ReadSX reads "1011"/"抢答器面板"; the lines below still
    // guard against values that do not fit.
    bar.Top = kStageHeight - 160;
    bar.FontName = QStringLiteral("黑体");
    bar.FontSize = 20;
    bar.FontColor = 0xFFFFFF;
    ReadSX(db, QStringLiteral("1011"), QStringLiteral("抢答器面板"), bar);
    const int width = bar.Width > 0 ? qMin(bar.Width, kStageWidth) : kStageWidth;
    const int height = bar.Height > 0 ? bar.Height : 160;
    // Keeps the whole bar on the stage. For example, Height 200 with Top 700 is bounded to 768 -
    // 200 = 568.
    const int top = qBound(0, bar.Top, kStageHeight - height);
    // Dark glass with a gold edge: the stored colours of the captions read
    // on it, and nothing flat or grey reaches the hall.
    m_bar = new StagePanel(StageFrame::Glass, m_panel);
    m_bar->setObjectName(QStringLiteral("RzPanel1"));
    // Centred across the stage: a width of 800 gives x = 112.
    m_bar->setGeometry((kStageWidth - width) / 2, top, width, height);

    constexpr int kCaptionWidth = 60;
    constexpr int kCaptionStep = 64;
    int x = 12;
    // The caption style is applied once to a throwaway label to get its font, which then serves as
    // the fitted font for every caption.
    QLabel probe;
    applyCaptionStyle(&probe, bar.FontName, bar.FontSize, bar.FontColor, bar.Bold);
    const QFont captionFont = probe.font();
    for (const CaptionDef &def : kCaptions) {
        auto *caption = new StageLabel(QString::fromUtf8(def.text), m_bar);
        caption->setObjectName(QString::fromLatin1(def.name));
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(x, 8, kCaptionWidth, 34);
        caption->setCursor(Qt::PointingHandCursor);
        applyCaptionStyle(caption, bar.FontName, bar.FontSize, bar.FontColor, bar.Bold);
        caption->setFittedFont(captionFont);
        // The stored colour comes back when the pointer leaves; the caption turns red while
        // hovered.
        const QColor normal = colorFromStored(bar.FontColor);
        connect(caption, &StageLabel::entered, caption, [caption] { setCaptionColor(caption, Qt::red); });
        connect(caption, &StageLabel::left, caption, [caption, normal] { setCaptionColor(caption, normal); });
        const QString text = caption->text();
        // "计时" and "暂停" go straight to the console. "抢答" first applies the round shown in the box
        // and then runs "预备". "违规" runs as "违例". Every other caption runs as a command under its
        // own text.
        connect(caption, &StageLabel::clicked, this, [this, text] {
            if (text == QStringLiteral("计时")) {
                m_console->timingClicked();
            } else if (text == QStringLiteral("暂停")) {
                m_console->pauseClicked();
            } else if (text == QStringLiteral("抢答")) {
                m_console->applyShownRound();
                m_runCommand(QStringLiteral("预备"));
            } else if (text == QStringLiteral("违规")) {
                m_runCommand(QStringLiteral("违例"));
            } else {
                m_runCommand(text);
            }
        });
        m_captions << caption;
        x += kCaptionStep;
    }
    const QFont boxFont = stageFont(QString(), 13, true);
    m_rounds = new QComboBox(m_bar);
    m_rounds->setObjectName(QStringLiteral("ComboBox2"));
    // The boxes start where the captions end: after eight captions x = 12 + 8 × 64 = 524, so the
    // rounds box spans 528–700 and the contestant box 706–806.
    m_rounds->setGeometry(x + 4, 8, 172, 34);
    m_contestant = new QComboBox(m_bar);
    m_contestant->setObjectName(QStringLiteral("ComboBox3"));
    m_contestant->setEditable(true);
    m_contestant->setGeometry(x + 182, 8, 100, 34);
    m_points = new QLineEdit(m_bar);
    m_points->setObjectName(QStringLiteral("Label2"));
    m_points->setAlignment(Qt::AlignCenter);
    // On a 1024-wide bar the second bound is 1024 - 524 - 298 = 202, so the width is 64.
    m_points->setGeometry(x + 286, 8, qMin(64, width - x - 298), 34);
    for (QComboBox *box : {m_rounds, m_contestant}) {
        box->setFont(boxFont);
        styleStageCombo(box);
    }
    m_points->setFont(boxFont);
    styleStageEdit(m_points);
    // Makes the editable box's inner line edit transparent so the stage combo style shows through.
    if (m_contestant->lineEdit())
        m_contestant->lineEdit()->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // Both signals are needed: typing emits editTextChanged and picking from the list emits
    // currentTextChanged.
    connect(m_contestant, &QComboBox::editTextChanged, &m_session, &QuestionSession::setContestant);
    connect(m_contestant, &QComboBox::currentTextChanged, &m_session, &QuestionSession::setContestant);
    connect(m_points, &QLineEdit::textChanged, &m_session, &QuestionSession::setPoints);
}

void ConsoleView::buildGrid(QSqlDatabase db)
{
    TShuXing element;
    ReadSX(db, QStringLiteral("1010"), QStringLiteral("抢答器"), element);
    // The console lays out its cells in the bar's width. A cell without a group still gets two
    // empty, unclickable labels, so the label lists stay index-aligned with the cells.
    m_console->buildGrid(element, m_bar->width());
    // The all-groups entry comes first; setCurrentIndex(0) below selects it.
    m_contestant->addItem(ScoreDesk::allGroupsText());
    for (const ConsoleCell &cell : m_console->cells()) {
        auto *number = new StageLabel(m_bar);
        number->setGeometry(cell.numberRect);
        number->setAlignment(Qt::AlignCenter);
        applyCaptionStyle(number, element.FontName, qMax(8, element.FontSize), element.FontColor, true);
        auto *score = new StageLabel(m_bar);
        score->setGeometry(cell.scoreRect);
        score->setAlignment(Qt::AlignCenter);
        score->setFittedFont(stageFont(element.FontName, 20, true));
        setCaptionColor(score, stagecolor::gold.lighter(120));
        if (cell.group) {
            const int group = *cell.group;
            number->setText(QString::number(group));
            number->setCursor(Qt::PointingHandCursor);
            score->setText(m_console->scoreText(group));
            m_contestant->addItem(QString::number(group));
            // The colour is taken after applyCaptionStyle so that leaving restores the styled
            // colour, not a default.
            const QColor normal = number->palette().color(QPalette::WindowText);
            connect(number, &StageLabel::entered, number, [number] { setCaptionColor(number, Qt::red); });
            connect(number, &StageLabel::left, number, [number, normal] { setCaptionColor(number, normal); });
            connect(number, &StageLabel::clicked, this, [this, group] { m_console->selectContestant(group); });
        }
        m_gridNumbers << number;
        m_gridScores << score;
    }
    m_contestant->setCurrentIndex(0);
}

void ConsoleView::fillRounds(QSqlDatabase db)
{
    QList<ConsoleRound> rounds;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Takes the rounds of categories 0–8 in txno order. A jfb that is null or not a number gives a
    // score ratio of 1.0.
    if (q.exec(QStringLiteral("SELECT sttx, lb, fz, dtsj, jfb FROM sttx WHERE lb IN (0,1,2,3,4,5,6,7,8) ORDER BY txno"))) {
        while (q.next()) {
            ConsoleRound r;
            r.name = q.value(0).toString();
            r.category = q.value(1).toString();
            r.points = q.value(2).toString();
            r.answerTime = q.value(3).toString();
            bool ok = false;
            const double ratio = q.value(4).toDouble(&ok);
            r.scoreRatio = ok ? ratio : 1.0;
            rounds << r;
        }
    }
    m_console->setRounds(rounds);
    for (const ConsoleRound &r : rounds)
        m_rounds->addItem(r.name);
    // Selecting the first round does not apply it.
    m_rounds->setCurrentIndex(rounds.isEmpty() ? -1 : 0);
    // Any later change of the box reaches both selectRound and refresh, so the round band follows
    // the box.
    connect(m_rounds, &QComboBox::currentIndexChanged, m_console.get(), &BuzzerConsole::selectRound);
    connect(m_rounds, &QComboBox::currentIndexChanged, this, &ConsoleView::refresh);
}

void ConsoleView::showTimerLabel(const TimerLabel &label)
{
    // The contestant goes to Label4 through BuzzerConsole; times, prompts
    // and the ready count to the big clock, each in its own look.
    if (label.kind == TimerLabelKind::Contestant)
        return;
    QString text = label.text;
    // With down-timing and a valid round shown, the round's answer time appears (for example
    // "00:20"); when counting up or when no round is shown, "00:00" appears.
    if (text.isEmpty()) {
        // Nothing timed yet: the time "计时" will start from for the round shown.
        const int round = m_console->currentRound();
        const bool down = m_session.config().buzz.direction == TimingDirection::Down;
        text = down && round >= 0 && round < m_console->rounds().size() ? m_console->rounds()[round].answerTime
                                                                        : QStringLiteral("00:00");
    }
    m_timer->setText(text);
    fitBig(m_timer);
    showClockState();
}

void ConsoleView::fitBig(QLabel *label)
{
    // Any label other than the score or the number uses the timer's size. The font is at least 8
    // pt, then fitted to the label's text and size.
    const int sizePt = label == m_score ? m_scoreSizePt : label == m_number ? m_numberSizePt : m_timerSizePt;
    label->setFont(fitFont(stageFont(QString(), qMax(8, sizePt), true), label->text(), label->size()));
}

void ConsoleView::showClockState()
{
    StageFrame frame = StageFrame::Card;
    QColor text = m_timerColor;
    // Idle keeps the card and the stored timer colour. Countdown and Open use glass with light
    // gold; Running uses glass with light text. LastSeconds warns and TimeUp alerts, both with
    // light text.
    switch (m_console->clockState()) {
    case ConsoleClock::Idle:
        break;
    case ConsoleClock::Countdown:
        frame = StageFrame::Glass;
        text = stagecolor::gold.lighter(115);
        break;
    case ConsoleClock::Open:
        frame = StageFrame::Glass;
        text = stagecolor::gold.lighter(115);
        break;
    case ConsoleClock::Running:
        frame = StageFrame::Glass;
        text = stagecolor::light;
        break;
    case ConsoleClock::LastSeconds:
        frame = StageFrame::Warn;
        text = stagecolor::light;
        break;
    case ConsoleClock::TimeUp:
        frame = StageFrame::Alert;
        text = stagecolor::light;
        break;
    }
    // While the score label is shown it replaces the clock, so the card and the stored colour come
    // back whatever the clock state is.
    if (m_console->scoreLabelVisible()) {
        frame = StageFrame::Card;
        text = m_timerColor;
    }
    m_clockPanel->setFrame(frame);
    setTextColor(m_timer, text);
}

void ConsoleView::refresh()
{
    const int round = m_console->currentRound();
    const QList<ConsoleRound> &rounds = m_console->rounds();
    m_roundText->setText(round >= 0 && round < rounds.size() ? rounds[round].name : QString());
    m_roundText->setFont(fitFont(stageFont(QString(), 30, true), m_roundText->text(), m_roundText->size()));
    m_roundBand->setVisible(!m_roundText->text().isEmpty());

    // Who won (number and group name) or fouled (number and "犯规").
    const ConsolePick pick = m_console->pick();
    m_number->setText(m_console->numberText());
    // toInt() gives 0 for an empty or non-numeric number text, and the name lookup then finds
    // nothing unless group 0 is named.
    const int group = m_console->numberText().toInt();
    // The card is hidden only when there is neither a pick nor a number text. A number chosen by
    // hand with no pick still shows, on a plain card.
    if (pick == ConsolePick::None && m_console->numberText().isEmpty()) {
        m_pickPanel->hide();
    } else {
        // A group chosen by hand shows on a plain card.
        const bool foul = pick == ConsolePick::Foul;
        const StageFrame frame = foul ? StageFrame::Alert : pick == ConsolePick::Winner ? StageFrame::Winner : StageFrame::Card;
        m_pickPanel->setFrame(frame);
        m_pickText->setText(foul ? QStringLiteral("犯规") : m_groupNames.value(group));
        setTextColor(m_number, stageFrameText(frame));
        setTextColor(m_pickText, stageFrameText(frame));
        fitBig(m_number);
        m_pickText->setFont(fitFont(stageFont(QString(), 40, true), m_pickText->text(), m_pickText->size()));
        m_pickPanel->show();
    }
    m_score->setText(m_console->scoreLabelText());
    fitBig(m_score);
    m_score->setVisible(m_console->scoreLabelVisible());
    m_timer->setVisible(!m_console->scoreLabelVisible());
    showClockState();
}

// The bar shows only while the pointer's stage y lies between the bar's top and the stage bottom.
// With the bar at 608: y 650 shows it, while y 500 and y 768 hide it. Before buildBar has run,
// m_bar is null and nothing happens.
void ConsoleView::setPointerY(int stageY)
{
    if (m_bar)
        m_bar->setVisible(stageY >= m_bar->y() && stageY < kStageHeight);
}

} // namespace qs
