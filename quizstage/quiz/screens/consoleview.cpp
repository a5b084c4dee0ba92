#include "consoleview.h"

#include "core/layoutstore.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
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

QLabel *bigLabel(QWidget *parent, const QString &name, const QString &text, int sizePt, int storedColor)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("黑体"));
    f.setPointSize(qMax(1, sizePt));
    f.setBold(true);
    label->setFont(f);
    setCaptionColor(label, colorFromStored(storedColor));
    return label;
}

int sized(const SectionReader &s, const QString &key) { return s.number(key, Settings::catalogueDefault(kSection, key).toInt()); }

int colour(const SectionReader &s, const QString &key) { return s.color(key, Settings::catalogueDefault(kSection, key)); }

// Caption -> what a click does.
struct CaptionDef
{
    const char *name;
    const char *text;
};
constexpr CaptionDef kCaptions[] = {
    {"Label5", "计时"}, {"Label6", "暂停"},  {"Label7", "抢答"},  {"Label8", "违规"},
    {"Label9", "加分"}, {"Label10", "减分"}, {"Label11", "复位"},
};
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

    TGNMK module;
    ReadGNMK(db, QStringLiteral("抢答器"), QString(), module);
    auto *background = new QLabel(m_panel);
    background->setObjectName(QStringLiteral("Image3"));
    background->setGeometry(m_panel->rect());
    background->setScaledContents(true);
    const QString picture = existingPicture(folder, module.BackPicture, QStringLiteral("Res/images/01主界面.jpg"));
    if (!picture.isEmpty())
        background->setPixmap(QPixmap(folder.resolve(picture)));

    m_timer = bigLabel(m_panel, QStringLiteral("Label1"), QStringLiteral("00:00"),
                       sized(s, QStringLiteral("HJ_JM_ST_JS_FontSize")), colour(s, QStringLiteral("HJ_JM_ST_JS_FontColor")));
    m_timer->setGeometry(112, 200, 800, 200);
    m_numberSizePt = sized(s, QStringLiteral("HJ_JM_ST_HT_FontSize"));
    m_number = bigLabel(m_panel, QStringLiteral("Label4"), QString(), m_numberSizePt,
                        colour(s, QStringLiteral("HJ_JM_ST_HT_FontColor")));
    m_number->setGeometry(312, 60, 400, 120);
    m_score = bigLabel(m_panel, QStringLiteral("Label3"), QString(), sized(s, QStringLiteral("HJ_JM_ST_FS_FontSize")),
                       colour(s, QStringLiteral("HJ_JM_ST_FS_FontColor")));
    m_score->setGeometry(112, 200, 800, 200);
    m_score->hide();

    buildBar(db, settings, folder);
    buildGrid(db);
    fillRounds(db);

    connect(&session.timer(), &QuestionTimer::labelChanged, this, &ConsoleView::showTimerLabel);
    connect(m_console.get(), &BuzzerConsole::changed, this, &ConsoleView::refresh);
    connect(m_console.get(), &BuzzerConsole::gridScoreChanged, this, [this](int group, const QString &score) {
        const QList<ConsoleCell> &cells = m_console->cells();
        for (int i = 0; i < cells.size() && i < m_gridScores.size(); ++i)
            if (cells[i].group == group)
                m_gridScores[i]->setText(score);
    });
    connect(&session, &QuestionSession::contestantChanged, m_contestant, [this](const QString &text) {
        if (m_contestant->currentText() != text)
            m_contestant->setEditText(text);
    });
    connect(&session, &QuestionSession::pointsChanged, m_points, [this](const QString &text) {
        if (m_points->text() != text)
            m_points->setText(text);
    });
    m_panel->raise();
    m_panel->show();
}

ConsoleView::~ConsoleView() = default;

void ConsoleView::buildBar(QSqlDatabase db, const Settings &settings, const ProgramFolder &folder)
{
    TShuXing bar;
    bar.Width = kStageWidth;
    bar.Height = 160;
    bar.Top = kStageHeight - 160;
    bar.FontName = QStringLiteral("黑体");
    bar.FontSize = 20;
    bar.FontColor = 0xFFFFFF;
    ReadSX(db, QStringLiteral("1011"), QStringLiteral("抢答器面板"), bar);
    const int width = bar.Width > 0 ? qMin(bar.Width, kStageWidth) : kStageWidth;
    const int height = bar.Height > 0 ? bar.Height : 160;
    const int top = qBound(0, bar.Top, kStageHeight - height);
    m_bar = new QFrame(m_panel);
    m_bar->setObjectName(QStringLiteral("RzPanel1"));
    m_bar->setGeometry((kStageWidth - width) / 2, top, width, height);
    m_bar->setAutoFillBackground(true);
    QPalette p = m_bar->palette();
    p.setColor(QPalette::Window, colorFromStored(bar.BackColor));
    m_bar->setPalette(p);

    const QString captionPicture
        = existingPicture(folder, settings.readString(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CDBJ")), QString());
    int x = 8;
    for (const CaptionDef &def : kCaptions) {
        if (!captionPicture.isEmpty()) {
            auto *image = new QLabel(m_bar);
            image->setGeometry(x, 6, 70, 34);
            image->setScaledContents(true);
            image->setPixmap(QPixmap(folder.resolve(captionPicture)));
        }
        auto *caption = new StageLabel(QString::fromUtf8(def.text), m_bar);
        caption->setObjectName(QString::fromLatin1(def.name));
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(x, 6, 70, 34);
        caption->setCursor(Qt::PointingHandCursor);
        applyCaptionStyle(caption, bar.FontName, bar.FontSize, bar.FontColor, bar.Bold);
        const QColor normal = colorFromStored(bar.FontColor);
        connect(caption, &StageLabel::entered, caption, [caption] { setCaptionColor(caption, Qt::red); });
        connect(caption, &StageLabel::left, caption, [caption, normal] { setCaptionColor(caption, normal); });
        const QString text = caption->text();
        connect(caption, &StageLabel::clicked, this, [this, text] {
            if (text == QStringLiteral("计时"))
                m_console->timingClicked();
            else if (text == QStringLiteral("暂停"))
                m_console->pauseClicked();
            else if (text == QStringLiteral("抢答"))
                m_runCommand(QStringLiteral("预备"));
            else if (text == QStringLiteral("违规"))
                m_runCommand(QStringLiteral("违例"));
            else
                m_runCommand(text);
        });
        m_captions << caption;
        x += 76;
    }
    m_rounds = new QComboBox(m_bar);
    m_rounds->setObjectName(QStringLiteral("ComboBox2"));
    m_rounds->setGeometry(x + 4, 8, 180, 30);
    m_contestant = new QComboBox(m_bar);
    m_contestant->setObjectName(QStringLiteral("ComboBox3"));
    m_contestant->setEditable(true);
    m_contestant->setGeometry(x + 190, 8, 80, 30);
    m_points = new QLineEdit(m_bar);
    m_points->setObjectName(QStringLiteral("Label2"));
    m_points->setGeometry(x + 276, 8, 60, 30);
    connect(m_contestant, &QComboBox::editTextChanged, &m_session, &QuestionSession::setContestant);
    connect(m_contestant, &QComboBox::currentTextChanged, &m_session, &QuestionSession::setContestant);
    connect(m_points, &QLineEdit::textChanged, &m_session, &QuestionSession::setPoints);
}

void ConsoleView::buildGrid(QSqlDatabase db)
{
    TShuXing element;
    ReadSX(db, QStringLiteral("1010"), QStringLiteral("抢答器"), element);
    m_console->buildGrid(element, m_bar->width());
    m_contestant->addItem(ScoreDesk::allGroupsText());
    for (const ConsoleCell &cell : m_console->cells()) {
        auto *number = new StageLabel(m_bar);
        number->setGeometry(cell.numberRect);
        number->setAlignment(Qt::AlignCenter);
        applyCaptionStyle(number, element.FontName, qMax(8, element.FontSize), element.FontColor, true);
        auto *score = new QLabel(m_bar);
        score->setGeometry(cell.scoreRect);
        QFont sf = score->font();
        sf.setPointSize(20);
        sf.setBold(true);
        score->setFont(sf);
        score->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setCaptionColor(score, colorFromStored(element.FontColor));
        if (cell.group) {
            const int group = *cell.group;
            number->setText(QString::number(group));
            number->setCursor(Qt::PointingHandCursor);
            score->setText(m_console->scoreText(group));
            m_contestant->addItem(QString::number(group));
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
    connect(m_rounds, &QComboBox::currentIndexChanged, m_console.get(), &BuzzerConsole::selectRound);
}

void ConsoleView::showTimerLabel(const TimerLabel &label)
{
    // Countdown numbers and contestants go to Label4, times and prompts to Label1.
    if (label.kind == TimerLabelKind::ReadyCount) {
        QFont f = m_number->font();
        f.setPointSize(20);
        m_number->setFont(f);
        m_number->setText(label.text);
        return;
    }
    if (label.kind == TimerLabelKind::Contestant)
        return; // the console names the contestant through BuzzerConsole
    m_timer->setText(label.text);
}

void ConsoleView::refresh()
{
    QFont f = m_number->font();
    if (f.pointSize() != m_numberSizePt) {
        f.setPointSize(m_numberSizePt);
        m_number->setFont(f);
    }
    m_number->setText(m_console->numberText());
    m_score->setText(m_console->scoreLabelText());
    m_score->setVisible(m_console->scoreLabelVisible());
    m_timer->setVisible(!m_console->scoreLabelVisible());
}

void ConsoleView::setPointerY(int stageY)
{
    if (m_bar)
        m_bar->setVisible(stageY >= m_bar->y() && stageY < kStageHeight);
}

} // namespace qs
