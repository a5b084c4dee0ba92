/*
 * Runs the on-stage draw of the contestants' order. prepare reads the entries once, creates a
 * DrawSession over them, and builds a hidden table whose row 0 is the heading and whose row p
 * shows position p. When rows would pass kTableBottom, the table is split into side-by-side
 * blocks. toggle switches the session between drawing and stopped: drawing starts a precise 16 ms
 * timer whose tick redraws the table, and stopping halts the timer, stores the order shown and
 * recolors the table. prepare must run before toggle, tick or showOrder, since they use the
 * session, timer, frame and prompt it creates.
 */
#include "drawscreen.h"

#include "showkit.h"

#include "core/numbers.h"
#include "core/settings.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "core/ui/stagetext.h"
#include "core/writetransaction.h"

#include <QKeyEvent>
#include <QTimer>
#include <cmath>

namespace qs {

namespace {
// A display frame: the table changes about 60 times a second.
constexpr int kFrameMs = 16;
// The table stays above the command band.
constexpr int kTableBottom = 700;
} // namespace

TF_XSCQ::TF_XSCQ(StageContext &context, std::optional<DrawShuffler> shuffler, QWidget *parent)
    : StageScreen(context, parent)
    , m_shuffler(std::move(shuffler))
{
    setWindowTitle(QStringLiteral("选手抽签"));
}

int TF_XSCQ::inp()
{
    prepare();
    return runModal();
}

void TF_XSCQ::prepare()
{
    const ProgramFolder &folder = context().folder();
    const Settings settings(folder);
    const SectionReader s(settings, section());
    // Keys are the section name plus a suffix; key("BJ") gives "CSZB_XSCQ_BJ".
    auto key = [](const char *k) { return QStringLiteral("CSZB_XSCQ_") + QLatin1String(k); };

    loadStretchedPicture(
        background(),
        existingPicture(folder, settings.readString(section(), key("BJ")), QStringLiteral("Res/images/通用背景.jpg")));

    // A click anywhere closes.
    auto *catcher = new StageCatcher(stage(), stage()->rect());
    // The catcher is created before the table, so the cells made afterwards stack above it.
    connect(catcher, &StageCatcher::clicked, this, [this] { done(0); });

    // The contestants are read once; every frame shuffles them in memory.
    const DrawOrder entries = readDrawEntries(context().db()).value_or(DrawOrder());
    // emplace replaces any earlier session, and a default DrawShuffler is used when none was
    // passed in.
    m_session.emplace(entries, m_shuffler ? *m_shuffler : DrawShuffler());

    const int left = s.number(key("CQJGXS_LEFT"), 140);
    const int top = s.number(key("CQJGXS_TOP"), 218);
    // Steps are kept at least 1, so the division below and the row placement never see zero.
    const int rowStep = std::max(1, s.number(key("CQJGXS_HJ"), 47));
    const int colStep = std::max(1, s.number(key("CQJGXS_LJ"), 72));
    const QFont tableFont = stageFont(s.text(key("CQJGXS_NAME"), QStringLiteral("黑体")), s.number(key("CQJGXS_SIZE"), 30),
                                      s.bold(key("CQJGXS_BOLD"), QStringLiteral("粗体")));
    m_textColor = colorFromStored(s.color(key("CQJGXS_COLOR"), QStringLiteral("$00F6F6F6")));

    // Rows that would run past the bottom continue in another block to the
    // right, each block with its own heading.
    const int n = int(entries.size());
    // One row per block is left for its heading. With top 218 and rowStep 47, (700 − 218) / 47 =
    // 10, less 1 gives 9 names per block, and never fewer than 1.
    const int perBlock = std::max(1, (kTableBottom - top) / rowStep - 1);
    // The block count rounds up: 20 entries at 9 per block give 3, and zero entries still give one
    // block. One block is colStep + 380 wide. Several blocks split the stage width minus twice
    // (left − colStep), each at least colStep + 60 wide.
    const int blocks = std::max(1, int(std::ceil(double(n) / perBlock)));
    // One block is as wide as a long name needs; more share the stage.
    const int blockWidth
        = blocks == 1 ? colStep + 380 : std::max(colStep + 60, (kStageWidth - 2 * std::max(0, left - colStep)) / blocks);
    // The tallest block's name rows set the frame height; with several blocks this is perBlock.
    const int blockRows = std::min(n, perBlock);

    m_frame = new StagePanel(StageFrame::Glass, stage());
    // The frame reaches 40 px left of and 24 px above the table and spans every block and the
    // heading. It is clipped above kTableBottom and stays hidden until the first showOrder.
    m_frame->setGeometry(QRect(left - 40, top - 24, blocks * blockWidth + 50, (blockRows + 1) * rowStep + 48)
                             .intersected(QRect(8, 8, kStageWidth - 16, kTableBottom)));
    m_frame->hide();

    // Entry i (from 1) goes to block (i − 1) / perBlock, row (i − 1) % perBlock + 1. With perBlock
    // 9, entry 10 lands in block 1, row 1.
    for (int i = 0; i <= n; ++i) {
        const int block = i == 0 ? 0 : (i - 1) / perBlock;
        const int row = i == 0 ? 0 : (i - 1) % perBlock + 1;
        std::array<StageLabel *, 2> cells {};
        for (int c = 0; c < 2; ++c) {
            auto *cell = new StageLabel(stage());
            cell->setCursor(Qt::PointingHandCursor);
            const int width = c == 0 ? colStep - 4 : blockWidth - colStep - 16;
            cell->setGeometry(left + block * blockWidth + c * colStep, top + row * rowStep, width, rowStep);
            cell->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            setCaptionColor(cell, m_textColor);
            // Number cells are fitted once and keep their text. Name cells get the plain font here
            // and a per-name fitted font in showOrder.
            if (c == 0) {
                cell->setFittedFont(tableFont);
                if (i > 0)
                    cell->setText(QString::number(i)); // positions stay; names move
            } else {
                cell->setFont(tableFont);
            }
            // Every cell starts hidden, so the prompt stands alone until the first Enter.
            cell->hide();
            cells[c] = cell;
        }
        m_rows << cells;
    }
    // The heading of every further block.
    for (int b = 1; b < blocks; ++b)
        for (int c = 0; c < 2; ++c) {
            auto *cell = new StageLabel(stage());
            cell->setGeometry(left + b * blockWidth + c * colStep, top, c == 0 ? colStep - 4 : blockWidth - colStep - 16,
                              rowStep);
            setCaptionColor(cell, m_textColor);
            cell->setFittedFont(tableFont);
            cell->setText(c == 0 ? QStringLiteral("编号") : QStringLiteral("名称"));
            cell->hide();
            // This property is how showOrder finds these headings among the stage's children,
            // since they are not kept in m_rows.
            cell->setProperty("heading", true);
        }

    // Each name's font fitted once: a frame only moves the names.
    if (!m_rows.isEmpty())
        for (const DrawEntry &e : entries)
            m_nameFonts.insert(e.name, fitFont(tableFont, e.name, m_rows.last()[1]->size(), Qt::AlignLeft | Qt::AlignVCenter));

    m_prompt = new StageLabel(stage());
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setGeometry(0, 0, kStageWidth, kStageHeight);
    applyCaptionStyle(m_prompt, s.text(key("TS_NAME"), QStringLiteral("黑体")), s.number(key("TS_SIZE"), 30),
                      s.color(key("TS_COLOR"), QStringLiteral("$00F6F6F6")), s.bold(key("TS_BOLD"), QStringLiteral("粗体")));
    m_prompt->setFittedFont(m_prompt->font());
    m_prompt->setText(promptText());
    // The prompt covers the whole stage but lets mouse events through to the catcher, so a click
    // still closes.
    m_prompt->setAttribute(Qt::WA_TransparentForMouseEvents);

    addCloseArea(this, cornerCloseArea());

    // The timer is created here and started only by toggle.
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, &TF_XSCQ::tick);
}

void TF_XSCQ::toggle()
{
    // The prompt hides on the first toggle and is never shown again.
    m_prompt->hide();
    // Drawing restores the glass frame and the configured text color, undoing the stopped look.
    if (m_session->toggle() == DrawSession::State::Drawing) {
        m_frame->setFrame(StageFrame::Glass);
        for (auto &cells : m_rows)
            for (StageLabel *cell : cells)
                setCaptionColor(cell, m_textColor);
        m_timer->start();
    } else {
        // The timer stops before the order is read, so the stored order is the one still on
        // screen.
        m_timer->stop();
        // The result: exactly the order shown, kept for after the screen.
        storeShownOrder();
        m_frame->setFrame(StageFrame::Band);
        for (auto &cells : m_rows)
            for (StageLabel *cell : cells)
                setCaptionColor(cell, stagecolor::ink);
    }
    showOrder();
}

void TF_XSCQ::storeShownOrder()
{
    // Another program's lock is not waited for: the draw is tried again
    // shortly (unless a newer draw was stored meanwhile), and the operator is
    // told when it cannot be kept.
    const int write = ++m_drawWrites;
    // Each stop bumps m_drawWrites. A retry whose number is no longer current stores nothing and
    // returns None, so an older draw never overwrites a newer one and raises no message.
    const DrawOrder order = m_session->shown();
    writeOrRetry(
        this,
        [this, write, order] {
            SqliteFailure failure = SqliteFailure::None;
            if (write == m_drawWrites)
                storeDraw(context().db(), order, nullptr, &failure);
            return failure;
        },
        [this](SqliteFailure failure) {
            if (failure != SqliteFailure::None)
                tellOperator(QStringLiteral("抽签结果未能保存：%1").arg(sqliteFailureText(failure)));
        });
}

void TF_XSCQ::tick()
{
    // The table is redrawn only on frames where the session's tick returns true.
    if (m_session->tick())
        showOrder();
}

void TF_XSCQ::showOrder()
{
    m_frame->show();
    m_rows[0][0]->setText(QStringLiteral("编号"));
    m_rows[0][1]->setText(QStringLiteral("名称"));
    m_rows[0][0]->show();
    m_rows[0][1]->show();
    const QColor color = m_session->isDrawing() ? m_textColor : stagecolor::ink;
    // Headings of the later blocks are colored like the rows: the text color while drawing, ink
    // once stopped.
    for (QObject *child : stage()->children())
        if (auto *heading = qobject_cast<StageLabel *>(child); heading && heading->property("heading").toBool()) {
            setCaptionColor(heading, color);
            heading->show();
        }
    const DrawOrder &order = m_session->shown();
    // Position p shows entry p − 1 of the current order. A name missing from m_nameFonts keeps the
    // cell's current font.
    for (int p = 1; p < m_rows.size(); ++p) {
        const QString &name = order.at(p - 1).name;
        m_rows[p][1]->setFont(m_nameFonts.value(name, m_rows[p][1]->font()));
        m_rows[p][1]->setText(name);
        m_rows[p][0]->show();
        m_rows[p][1]->show();
    }
}

bool TF_XSCQ::promptShown() const { return m_prompt && m_prompt->isVisibleTo(stage()); }

// False before prepare, when no timer exists yet.
bool TF_XSCQ::isTicking() const { return m_timer && m_timer->isActive(); }

QList<QStringList> TF_XSCQ::shownRows() const
{
    QList<QStringList> out;
    for (const auto &cells : m_rows)
        if (cells[0]->isVisibleTo(stage()))
            out << QStringList {cells[0]->text(), cells[1]->text()};
    return out;
}

bool TF_XSCQ::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        done(0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: // the keypad's
        toggle();
        return true;
    default:
        // Every other key is consumed, so none reaches StageScreen.
        return true; // other keys do nothing
    }
}

} // namespace qs
