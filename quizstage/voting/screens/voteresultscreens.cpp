/*
 * VoteResultBase sets up what both result screens share: a double-click on the background, a click
 * on the text-less square or Esc ends the modal screen with 0. Its openModule loads the module's
 * background and collects the labels of its "选手简介" element. TF_TPJG reads the item's introduction
 * into those labels on boards and counts the stored ballots of the current round into eight cards:
 * keys A–F, blank ballots and absent members. TF_TPMX lays a 10 × 5 grid of placeholder labels.
 * inp calls prepare and then runModal, and prepare must come first because openModule sets m_key.
 */
#include "voteresultscreens.h"

#include "voting/logic/votestore.h"

#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/numbers.h"
#include "core/ui/cellgrid.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "scoring/scorebook.h"

#include <QKeyEvent>
#include <QSqlQuery>

namespace qs {

namespace {

void setTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

} // namespace

VoteResultBase::VoteResultBase(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
    // The screen watches the background for the double-click that closes it (eventFilter).
    background()->installEventFilter(this);
    auto *square = new StageLabel(stage());
    // The label gets no text, so the square at (904, 648), 100 × 100, is clickable but shows
    // nothing.
    square->setObjectName(QStringLiteral("closeSquare"));
    square->setGeometry(closeSquare());
    connect(square, &StageLabel::clicked, this, [this] { done(0); });
}

void VoteResultBase::openModule(const QString &module, int fallbackCode)
{
    // Formats of their own, as the scores show them.
    m_scoreFormat = ScoreSettings::formatForDecimals(dm().DecimalsScore);
    // The score and judge formats follow their own decimal settings from the data module.
    m_judgeFormat = ScoreSettings::formatForDecimals(dm().DecimalsJudge);
    TGNMK gnmk;
    ReadGNMK(dm().db(), module, dm().ShengYin.JS_JM_JSFS, gnmk);
    const int code = screenCodeOf(gnmk.FName);
    // The layout key is the module's screen code, or `fallbackCode` when the name gives none (0 or
    // less).
    m_key = QString::number(code > 0 ? code : fallbackCode);
    ShowBackground(dm().folder(), gnmk, background(), context().sound);
    TShuXing &intro = m_introStyle;
    // The intro labels are gathered only when the layout has the element; empty slots in the grid
    // are skipped.
    if (ReadSX(dm().db(), m_key, QStringLiteral("选手简介"), intro)) {
        const CellGrids cells = BuildCells(intro, stage(), dm().folder());
        for (const auto &row : cells.captions)
            for (StageLabel *c : row)
                if (c)
                    m_intro << c;
    }
}

bool VoteResultBase::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(0);
        return true;
    }
    return false;
}

bool VoteResultBase::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double-click on the background closes; every other event goes on to the base filter.
    if (watched == background() && event->type() == QEvent::MouseButtonDblClick) {
        done(0);
        return true;
    }
    return StageScreen::eventFilter(watched, event);
}

// --- TF_TPJG ------------------------------------------------------------------

TF_TPJG::TF_TPJG(StageContext &context, QWidget *parent)
    : VoteResultBase(context, parent)
{
}

QStringList TF_TPJG::resultCaptions()
{
    return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),    QStringLiteral("D"),
            QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("未答"), QStringLiteral("缺席")};
}

void TF_TPJG::prepare(const QString &item, const QString &module)
{
    openModule(module, int(ScreenCode::VoteResults));
    QString text;
    {
        QSqlQuery q(dm().db());
        // The item's trimmed number as an integer (non-numeric gives 0), first matching row by
        // rowid; no row leaves the text empty.
        q.prepare(QStringLiteral("SELECT JIESHAO FROM student WHERE bh = ? ORDER BY rowid LIMIT 1"));
        q.addBindValue(item.trimmed().toInt());
        if (q.exec() && q.next())
            text = q.value(0).toString();
    }
    for (StageLabel *l : m_intro) {
        // The text on a board, fitted to the element's frame.
        auto *board = new StagePanel(StageFrame::Board, stage());
        // The board extends 16 px left and right and 12 px above and below the element's size.
        board->setGeometry(l->geometry().x() - 16, l->geometry().y() - 12, m_introStyle.Width + 32, m_introStyle.Height + 24);
        // The board goes under its label so the text stays on top.
        board->stackUnder(l);
        board->show();
        l->setAutoSize(false);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->resize(m_introStyle.Width, m_introStyle.Height);
        setTextColour(l, stagecolor::ink);
        l->setText(text);
        l->setFittedFont(stageFont(m_introStyle.FontName, m_introStyle.FontSize, m_introStyle.Bold));
    }

    // The result panel: how the stored ballots of the item (in the current
    // round) fall on the keys, how many members answered nothing and how
    // many are missing.
    QList<StoredBallot> stored = readStoredBallots(dm().db(), item.trimmed(), dm().CurrentRound.RoundName);
    QSqlQuery q(dm().db());
    int members = 0;
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM gz")) && q.next())
        members = q.value(0).toInt();
    QList<int> counts(8, 0);
    // A ballot counts once for each key letter it contains, so "AC" adds to A and C. Only
    // upper-case A–F match. A blank ballot counts as 未答, and one with other text only counts
    // nowhere.
    for (const StoredBallot &b : stored) {
        for (int k = 0; k < 6; ++k)
            if (b.ballot.contains(QChar(u'A' + k)))
                ++counts[k];
        if (b.ballot.trimmed().isEmpty())
            ++counts[6];
    }
    // Absent members are those in gz without a stored ballot, never below zero: 30 members and 26
    // ballots give 4.
    counts[7] = qMax(0, members - int(stored.size()));

    m_results = new StagePanel(StageFrame::Board, stage());
    m_results->setGeometry(112, 300, 800, 200);
    const QStringList captions = resultCaptions();
    // 800 / 8 captions = 100 px per column; each card is 84 px wide, 8 px in from its column.
    const int cell = 800 / int(captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        auto *card = new StagePanel(StageFrame::Card, m_results);
        card->setGeometry(i * cell + 8, 24, cell - 16, 152);
        auto *caption = new StageLabel(captions.at(i), card);
        caption->setAutoSize(false);
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(4, 8, card->width() - 8, 50);
        setTextColour(caption, stagecolor::ink);
        caption->setFittedFont(stageFont(QString(), 26, true));
        auto *count = new StageLabel(QString::number(counts.at(i)), card);
        count->setAutoSize(false);
        count->setAlignment(Qt::AlignCenter);
        count->setGeometry(4, 64, card->width() - 8, 76);
        setTextColour(count, stagecolor::alert);
        count->setFittedFont(stageFont(QString(), 40, true));
        m_counts << count;
    }
}

int TF_TPJG::inp(const QString &item, const QString &module)
{
    prepare(item, module);
    // runModal returns the code passed to done(), 0 for all the closing gestures.
    return runModal();
}

// --- TF_TPMX ------------------------------------------------------------------

TF_TPMX::TF_TPMX(StageContext &context, QWidget *parent)
    : VoteResultBase(context, parent)
{
}

void TF_TPMX::prepare(const QString &, const QString &module)
{
    openModule(module, int(ScreenCode::VoteDetails));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            // The text is the cell's "row,column", e.g. "2,3".
            auto *l = new StageLabel(QStringLiteral("%1,%2").arg(r).arg(c), stage());
            l->setAutoSize(false);
            l->setAlignment(Qt::AlignCenter);
            // Cell (2, 3) sits at (381, 274). Cells are 80 × 40 on a 77 × 37 step, so neighbours
            // overlap by 3 px.
            l->setGeometry(150 + 77 * c, 200 + 37 * r, 80, 40);
            setTextColour(l, stagecolor::light);
            l->setFittedFont(stageFont(QString(), 14, false));
            l->show();
            m_cells << l;
        }
}

int TF_TPMX::inp(const QString &item, const QString &module)
{
    prepare(item, module);
    return runModal();
}

} // namespace qs
