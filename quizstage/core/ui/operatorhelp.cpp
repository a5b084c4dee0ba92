/*
 * Draws two operator-only overlays on a stage widget. The help sheet is built on the first toggle
 * and rebuilt from the key list and the notes callback every 500 ms while it is open. The notice
 * line records and logs each distinct text once and shows the latest two. It is visible only while
 * its owner reports the bar as shown and something has been told.
 */
#include "operatorhelp.h"

#include "stagefonts.h"
#include "stagegeometry.h"
#include "stagestyle.h"
#include "stagetext.h"

#include "core/logcategories.h"

#include <QDebug>
#include <QLabel>
#include <QTimer>

namespace qs {

namespace {
constexpr int kRefreshMs = 500;
// An 800 x 560 sheet at x 112 leaves 112 px on either side of the 1024-wide stage.
const QRect kSheet(112, 84, 800, 560);
// Just above the command buttons, across the stage.
const QRect kNoticeLine(16, 676, 992, 30);
constexpr int kNoticesShown = 2;

// Keys, descriptions and notes go into rich text, so a '<' or '&' in them is shown as written
// rather than read as markup.
QString escaped(const QString &text) { return text.toHtmlEscaped(); }
} // namespace

OperatorHelp::OperatorHelp(QWidget *stage)
    : m_stage(stage)
{
}

OperatorHelp::~OperatorHelp()
{
    // The QPointer is null once the stage has deleted the panel as its child, so the panel is not
    // deleted twice.
    if (m_panel)
        delete m_panel.data();
}

void OperatorHelp::setKeys(const QList<KeyHelp> &keys) { m_keys = keys; }

bool OperatorHelp::isShown() const { return m_panel && m_panel->isVisible(); }

QWidget *OperatorHelp::panel() const { return m_panel; }

void OperatorHelp::toggle()
{
    if (isShown()) {
        hide();
        return;
    }
    if (!m_stage)
        return;
    // The panel is built lazily on the first open; the label and the timer are its children and
    // are destroyed with it.
    if (!m_panel) {
        m_panel = new StagePanel(StageFrame::Glass, m_stage);
        m_panel->setGeometry(kSheet);
        m_label = new QLabel(m_panel);
        m_label->setGeometry(QRect(QPoint(0, 0), kSheet.size()).adjusted(14, 12, -14, -12));
        m_label->setTextFormat(Qt::RichText);
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_label->setAttribute(Qt::WA_StyledBackground);
        m_label->setFont(stageFont(QString(), 14, false));
        // Nearly opaque, so the screen beneath does not show through the text.
        m_label->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2, %3, %4, 248); border-radius: 10px; padding: 6px;")
                                   .arg(stagecolor::light.name())
                                   .arg(stagecolor::glass.red())
                                   .arg(stagecolor::glass.green())
                                   .arg(stagecolor::glass.blue()));
        m_timer = new QTimer(m_panel);
        m_timer->setInterval(kRefreshMs);
        QObject::connect(m_timer, &QTimer::timeout, m_panel, [this] { refresh(); });
    }
    // Refreshing before showing keeps the sheet from appearing with stale text for the first half
    // second.
    refresh();
    m_panel->show();
    m_panel->raise();
    m_timer->start();
}

void OperatorHelp::hide()
{
    if (m_panel)
        m_panel->hide();
    if (m_timer)
        m_timer->stop();
}

QString OperatorHelp::text() const { return m_label ? m_label->text() : QString(); }

void OperatorHelp::refresh()
{
    if (!m_label)
        return;
    const QString gold = stagecolor::gold.name();
    QString html = QStringLiteral("<div style='font-size:20px; font-weight:bold; color:%1'>操作键（F1 关闭）</div>").arg(gold);
    html += QStringLiteral("<table cellspacing='0' cellpadding='3' width='100%'>");
    // Keys fill two columns top to bottom. With 5 keys, rows is 3: row 0 shows keys 0 and 3, row 1
    // shows keys 1 and 4, and row 2 shows only key 2.
    const int rows = int((m_keys.size() + 1) / 2);
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < 2; ++c) {
            const int i = r + c * rows;
            if (i < m_keys.size())
                html += QStringLiteral("<td width='19%' nowrap style='color:%1; font-weight:bold'>%2</td><td width='31%'>%3</td>")
                            .arg(gold, escaped(m_keys.at(i).key), escaped(m_keys.at(i).what));
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    const QStringList notes = m_notes ? m_notes() : QStringList();
    for (const QString &note : notes)
        html += QStringLiteral("<p style='margin-top:10px'>%1</p>").arg(escaped(note));
    m_label->setText(html);
}

OperatorNotice::OperatorNotice(QWidget *stage)
{
    // Without a stage no panel is built; tell still records and logs texts, but nothing is drawn.
    if (!stage)
        return;
    m_panel = new StagePanel(StageFrame::Glass, stage);
    m_panel->setRadius(8);
    m_panel->setGeometry(kNoticeLine);
    m_label = new QLabel(m_panel);
    m_label->setGeometry(QRect(QPoint(0, 0), kNoticeLine.size()).adjusted(12, 0, -12, 0));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(stagecolor::light.name()));
    m_panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_panel->hide();
}

OperatorNotice::~OperatorNotice()
{
    if (m_panel)
        delete m_panel.data();
}

bool OperatorNotice::tell(const QString &text)
{
    if (text.isEmpty() || m_told.contains(text))
        return false;
    m_told << text;
    // Every notice of the show is in the show log.
    qCWarning(lcUi).noquote() << "operator notice:" << text;
    if (m_label) {
        // Only the last kNoticesShown texts are shown, joined by a full-width semicolon; after
        // three notices, for example, the line holds the second and third, while the tooltip holds
        // all of them.
        const QString line = m_told.mid(std::max(qsizetype(0), m_told.size() - kNoticesShown)).join(QStringLiteral("；"));
        m_label->setText(line);
        fitLabel(m_label, stageFont(QString(), 13, true));
        m_label->setToolTip(m_told.join(QLatin1Char('\n')));
    }
    // Reapplying the last shown state makes a first notice appear at once if the bar is already
    // up.
    setShown(m_shown);
    return true;
}

void OperatorNotice::setShown(bool shown)
{
    m_shown = shown;
    if (!m_panel)
        return;
    // An empty line is never shown, even while the bar is.
    const bool visible = shown && !m_told.isEmpty();
    m_panel->setVisible(visible);
    if (visible)
        m_panel->raise();
}

} // namespace qs
