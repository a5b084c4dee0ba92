/*
 * Runs the award ceremony on two modal screens that share one settings read, one
 * background-and-sound setup and one title builder. TF_BJ::prepare builds the prize table and a
 * command row with one entry per prize followed by "返回", then assigns and stores award levels
 * through a write that retries. Choosing a prize by click or key calls chooseAward, which stops
 * the sound and runs a TF_FJ for that row's level until it closes. TF_FJ::prepare lays out one
 * frame-number-name line per winner, hidden at first when settings ask for step by step. Each
 * background click or Enter then shows the next line, and a click after the last one closes.
 */
#include "awardscreens.h"

#include "showkit.h"

#include "core/numbers.h"
#include "core/settings.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "core/ui/stagetext.h"
#include "core/writetransaction.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>

namespace qs {

namespace {

// Background and sound of both screens.
void showCeremony(StageScreen &screen, const AwardSettings &settings)
{
    // The sound plays only when a name is set and that file exists in the program folder, so an
    // empty or missing sound leaves the stage silent.
    const ProgramFolder &folder = screen.context().folder();
    loadStretchedPicture(screen.background(),
                         existingPicture(folder, settings.background, QStringLiteral("Res/images/颁奖个人.jpg")));
    if (!settings.sound.isEmpty() && folder.fileExists(settings.sound))
        screen.context().sound.PlaySound(folder.resolve(settings.sound));
}

// A settings value that did not convert is told once; its default stands.
void reportProblems(StageScreen &screen, const AwardSettings &settings)
{
    // Each screen reads the settings itself, so each one that opens with problems shows this
    // warning. The log line lists every problem joined by "; ", while the dialog shows only the
    // general text.
    if (!settings.problems.isEmpty()) {
        qWarning("%s %s", qPrintable(AwardSettings::failureText()), qPrintable(settings.problems.join(QStringLiteral("; "))));
        screen.context().dialogs().warning(AwardSettings::failureText(), QStringLiteral("提示"));
    }
}

// The title is placed 40 px in from each side of the stage at settings.titleTop, one line of the
// title font plus 8 px tall. The style is applied first so that the height is measured with the
// title's own font.
StageLabel *titleCaption(QWidget *stage, const QString &text, const AwardSettings &settings)
{
    auto *title = new StageLabel(stage);
    applyStyle(title, captionStyleOf(settings.title));
    title->setAlignment(Qt::AlignCenter);
    const int height = QFontMetrics(title->font()).height() + 8;
    title->setGeometry(40, settings.titleTop, kStageWidth - 80, height);
    title->setFittedFont(title->font());
    title->setText(text);
    return title;
}

} // namespace

TF_BJ::TF_BJ(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
    setWindowTitle(QStringLiteral("颁奖"));
}

// prepare must run before runModal, because the modal loop shows only what prepare has built.
int TF_BJ::inp()
{
    prepare();
    return runModal();
}

void TF_BJ::prepare()
{
    m_settings = AwardSettings::read(Settings(context().folder()));
    reportProblems(*this, m_settings);
    showCeremony(*this, m_settings);

    m_title = titleCaption(stage(), QStringLiteral("奖项设置"), m_settings);
    m_title->setVisible(m_settings.titleShown);

    QString error;
    // A failed read leaves an empty prize list. The table then shows only its heading row and no
    // menu is built; the error goes to the log, not to the operator.
    m_prizes = readPrizes(context().db(), &error).value_or(QList<Prize>());
    if (!error.isEmpty())
        qWarning("the prizes cannot be read: %s", qPrintable(error));

    // The table: a board behind it, then the heading and one row per prize.
    const int columns = m_settings.prizeShown ? 3 : 2;
    const CaptionStyle style = captionStyleOf(m_settings.table);
    // Both steps are kept at least 1, so a zero or negative setting cannot stack every row or
    // every column in one place.
    const int rowStep = std::max(1, m_settings.rowStep);
    const int colStep = std::max(1, m_settings.colStep);
    QFont probe = stageFont(style.fontName, style.size, style.bold);
    // A row is the font's line plus 4 px, capped at the row step so that rows never overlap; a 40
    // px line with rowStep 30 gives 30.
    const int rowHeight = std::min(rowStep, QFontMetrics(probe).height() + 4);
    // The last shown column runs to 40 px short of the stage's right edge but is never narrower
    // than one column step. With tableLeft 100, colStep 200 and three columns it is max(200,
    // kStageWidth - 40 - 500).
    const int lastWidth = std::max(colStep, kStageWidth - 40 - (m_settings.tableLeft + (columns - 1) * colStep));
    auto *board = new StagePanel(StageFrame::Board, stage());
    // The board reaches 24 px beyond the cells on each side and 16 px above and below. It covers
    // every row, then is clipped to the stage inside an 8 px border, 690 px high.
    board->setGeometry(QRect(m_settings.tableLeft - 24, m_settings.tableTop - 16, (columns - 1) * colStep + lastWidth + 48,
                             m_prizes.size() * rowStep + rowHeight + 32)
                           .intersected(QRect(8, 8, kStageWidth - 16, 690)));
    board->show();
    // Row 0 is the heading and rows 1..n are the prizes, hence the <= and the r - 1 index.
    for (int r = 0; r <= m_prizes.size(); ++r) {
        QStringList texts {QStringLiteral("奖项"), QStringLiteral("数量"), QStringLiteral("奖品")};
        if (r > 0)
            texts = QStringList {m_prizes.at(r - 1).award, QString::number(m_prizes.at(r - 1).count), m_prizes.at(r - 1).prize};
        // Three cells are always made, even when the prize column is off; the third is only
        // hidden. Every m_table row therefore holds three cells, and shownTable filters them by
        // visibility.
        std::array<StageLabel *, 3> cells {};
        for (int c = 0; c < 3; ++c) {
            auto *cell = new StageLabel(stage());
            applyStyle(cell, style);
            // The last shown column gets lastWidth and the others leave an 8 px gap. With two
            // columns the hidden third cell gets colStep - 8.
            const int width = c == columns - 1 ? lastWidth : colStep - 8;
            cell->setGeometry(m_settings.tableLeft + c * colStep, m_settings.tableTop + r * rowStep, width, rowHeight);
            cell->setFittedFont(cell->font());
            cell->setText(texts.at(c));
            cell->setVisible(c < columns);
            cells[c] = cell;
        }
        m_table << cells;
    }

    // The menu: one entry per prize, then "返回", only when there are prizes.
    if (!m_prizes.isEmpty()) {
        QStringList names;
        for (const Prize &p : m_prizes)
            names << p.award;
        names << QStringLiteral("返回");
        setCommands(names);
        placeCommandRow(commandBar(), names, dm().MenuButtonStyle, int(m_prizes.size()));
        // Entries go by position: two prizes may share a name.
        for (int i = 0; i < m_prizes.size(); ++i)
            connect(commandBar()->caption(i), &StageLabel::clicked, this, [this, i] { chooseAward(i + 1); });
        // "返回" sits right after the prizes, at the index equal to the prize count.
        connect(commandBar()->caption(int(m_prizes.size())), &StageLabel::clicked, this, [this] { done(0); });
    }

    // The levels, once: coming back from the winners changes nothing.
    // Another program's lock is not waited for: the levels are tried again
    // shortly, and the operator is told when they cannot be stored.
    writeOrRetry(
        this,
        [this] {
            // This runs inside the retry callback, so every retry assigns m_levels afresh.
            SqliteFailure failure = SqliteFailure::None;
            QString why;
            m_levels = assignAwardLevels(context().db(), dm().DecimalsScore, &why, &failure).value_or(QList<AwardLine>());
            // Without this, the second callback would see None after a failed read and stay
            // silent.
            if (m_levels.isEmpty() && !why.isEmpty() && failure == SqliteFailure::None)
                failure = SqliteFailure::Other; // the prizes or the standings could not be read
            return failure;
        },
        [this](SqliteFailure failure) {
            if (failure != SqliteFailure::None)
                tellOperator(QStringLiteral("获奖等级未能保存：%1").arg(sqliteFailureText(failure)));
        });
}

// Level 1 is m_prizes[0]. Zero, negative values and levels past the list are refused without
// opening anything.
bool TF_BJ::chooseAward(int level)
{
    if (level < 1 || level > m_prizes.size())
        return false;
    // The winners screen starts its own ceremony sound through showCeremony, so this one stops
    // first.
    context().sound.stop();
    // INP runs the winners screen modally, and the local object is destroyed when INP returns.
    TF_FJ winners(context());
    winners.INP(m_prizes.at(level - 1).award, level);
    return true;
}

// Hidden cells are skipped, so with the prize column off every row holds two texts.
QList<QStringList> TF_BJ::shownTable() const
{
    QList<QStringList> out;
    for (const auto &cells : m_table) {
        QStringList row;
        for (StageLabel *cell : cells)
            if (cell->isVisibleTo(stage()))
                row << cell->text();
        out << row;
    }
    return out;
}

// m_title is null before prepare. isVisibleTo(stage()) is judged against the stage, so the answer
// holds before the window itself is shown.
bool TF_BJ::titleShown() const { return m_title && m_title->isVisibleTo(stage()); }

// "返回" is acted on only when its first occurrence is the back entry. A prize literally named "返回"
// earlier in the list makes indexOf return that prize's index, and nothing happens.
void TF_BJ::runCommand(const QString &name)
{
    // Clicks go by position (see prepare); by name only an unambiguous "返回".
    if (name == QStringLiteral("返回") && commandBar()->names().indexOf(name) == m_prizes.size())
        done(0);
}

bool TF_BJ::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(0);
        return true;
    }
    const QString text = event->text();
    // Only a single-character key can map to a level, bounded by the prize count. A result of 0 or
    // less falls through to StageScreen.
    if (text.size() == 1) {
        const int level = awardOfKey(text.at(0), int(m_prizes.size()));
        if (level > 0) {
            chooseAward(level);
            return true;
        }
    }
    return StageScreen::FormKeyDown(event);
}

TF_FJ::TF_FJ(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
    setWindowTitle(QStringLiteral("发奖"));
}

// The sound is stopped after runModal returns, so TF_BJ is silent once the winners screen closes.
int TF_FJ::INP(const QString &award, int level)
{
    prepare(award, level);
    const int result = runModal();
    context().sound.stop();
    return result;
}

void TF_FJ::prepare(const QString &award, int level)
{
    // TF_FJ keeps no copy of the settings; everything it needs is laid out here.
    const AwardSettings settings = AwardSettings::read(Settings(context().folder()));
    reportProblems(*this, settings);
    showCeremony(*this, settings);
    m_title = titleCaption(stage(), award, settings);

    const CaptionStyle numberStyle = captionStyleOf(settings.winners);
    // Names use the winners style in bold, and numbers keep that style as configured.
    CaptionStyle nameStyle = numberStyle;
    nameStyle.bold = true;
    const QList<Winner> winners = readWinners(context().db(), level);
    const int step = std::max(1, settings.winnerStep);
    const QFont probe = stageFont(nameStyle.fontName, nameStyle.size, true);
    // A line is the bold font's height plus 6, capped at step - 4 but never below 12. With step 50
    // and a 36 px line this gives min(46, 42) = 42.
    const int height = std::min(std::max(step - 4, 12), QFontMetrics(probe).height() + 6);
    for (int w = 0; w < winners.size(); ++w) {
        // The key named LEFT is the top of the first line.
        const int top = w * step + settings.winnersTop;
        auto *frame = new StagePanel(StageFrame::Card, stage());
        // The frame starts 3 px above the text and is 6 px taller. Numbers are right-aligned in
        // 172..422 and names start at 452, leaving a 30 px gap between them.
        frame->setGeometry(162, top - 3, 700, height + 6);
        auto *number = new StageLabel(stage());
        applyStyle(number, numberStyle);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setGeometry(172, top, 250, height);
        number->setFittedFont(number->font());
        number->setText(QString::number(winners.at(w).groupNo) + QStringLiteral("号台"));
        auto *name = new StageLabel(stage());
        applyStyle(name, nameStyle);
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        name->setGeometry(452, top, 400, height);
        name->setFittedFont(name->font());
        name->setText(winners.at(w).name);
        m_lines << std::array<QWidget *, 3> {frame, number, name};
    }
    // Step by step starts with nothing shown. Otherwise m_revealed equals the line count, so
    // revealNext fails at once and the first click closes the screen.
    m_revealed = settings.stepByStep ? 0 : int(m_lines.size());
    for (int w = 0; w < m_lines.size(); ++w)
        for (QWidget *part : m_lines[w])
            part->setVisible(w < m_revealed);

    // The catcher is created after the winner lines and would cover them. Lowering it, and then
    // the background, keeps both beneath the lines.
    auto *catcher = new StageCatcher(stage(), stage()->rect());
    catcher->lower();
    background()->lower();
    connect(catcher, &StageCatcher::clicked, this, [this] {
        if (!revealNext())
            done(0);
    });
    addCloseArea(this, cornerCloseArea());
}

bool TF_FJ::revealNext()
{
    // The click handler takes false as the cue to close. Enter ignores the result, so Enter never
    // closes this screen.
    if (m_revealed >= m_lines.size())
        return false;
    for (QWidget *part : m_lines[m_revealed])
        part->show();
    ++m_revealed;
    return true;
}

QString TF_FJ::titleText() const { return m_title ? m_title->text() : QString(); }

QList<QStringList> TF_FJ::shownWinners() const
{
    QList<QStringList> out;
    for (const auto &line : m_lines)
        if (line[1]->isVisibleTo(stage()))
            out << QStringList {static_cast<StageLabel *>(line[1])->text(), static_cast<StageLabel *>(line[2])->text()};
    return out;
}

bool TF_FJ::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        done(0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        revealNext();
        return true;
    default:
        return StageScreen::FormKeyDown(event);
    }
}

} // namespace qs
