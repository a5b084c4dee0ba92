/*
 * Shows the judge introduction. prepare takes the layout key from the module and builds hidden
 * photo cells, word-wrapped introduction labels and one button per judge number read from PingWei,
 * then opens on the first number. showJudge fills only the first photo cell and the first
 * introduction label, so each list acts as a single slot. Esc, a double click or the corner label
 * end the modal run started by inp.
 */
#include "judgeintroscreen.h"

#include "judgesview.h"
#include "judgingpanels.h"

#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/ui/cellgrid.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"

#include <QKeyEvent>
#include <QSqlQuery>

namespace qs {

TF_PWJS::TF_PWJS(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
}

void TF_PWJS::prepare(const QString &functionName)
{
    TDM &d = dm();
    TGNMK module;
    ReadGNMK(d.db(), functionName, d.ShengYin.JS_JM_JSFS, module);
    ShowBackground(d.folder(), module, background(), context().sound);
    // A zero or non-numeric FName prefix falls back to key "5".
    const int code = module.FName.left(2).toInt();
    const QString key = QString::number(code > 0 ? code : 5);

    TShuXing photo;
    if (ReadSX(d.db(), key, QStringLiteral("照片"), photo))
        for (const auto &row : BuildCells(photo, stage(), d.folder()).pictures)
            for (QLabel *p : row)
                if (p) {
                    // Photo cells stay hidden until showJudge loads a picture into the first one.
                    p->hide();
                    m_photos << p;
                }
    TShuXing intro;
    if (ReadSX(d.db(), key, QStringLiteral("介绍"), intro)) {
        // Forcing rows and columns to at least 1 means at least one introduction label is
        // requested, even when the stored layout holds zero.
        intro.Rows = qMax(1, intro.Rows);
        intro.Cols = qMax(1, intro.Cols);
        m_intros = makeLines(stage(), intro);
        for (StageLabel *l : m_intros) {
            l->setWordWrap(true);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
    }

    QList<int> numbers;
    QStringList captions;
    QSqlQuery q(d.db());
    // Numbers are sorted by BH, with ties broken by rowid, so duplicate numbers each get a
    // caption. If the query fails, the lists stay empty, so no buttons get captions and no judge
    // is shown.
    if (q.exec(QStringLiteral("SELECT BH FROM PingWei WHERE BH IS NOT NULL ORDER BY BH, rowid")))
        while (q.next()) {
            numbers << q.value(0).toInt();
            captions << QString::number(numbers.last());
        }
    TShuXing buttons;
    if (ReadSX(d.db(), key, QStringLiteral("编号"), buttons)) {
        // More judges than cells: the surplus have no button.
        const int cells = qMax(0, buttons.Rows) * qMax(0, buttons.Cols);
        const QList<PictureButton *> made
            = makeButtons(d, stage(), buttons, captions.mid(0, cells), 1024, QStringLiteral("\\button\\btf04.jpg"));
        for (int i = 0; i < made.size(); ++i) {
            // captions and numbers were filled together, so index i pairs each button with the
            // number shown on it.
            connect(made[i], &PictureButton::clicked, this, [this, n = numbers[i]] { showJudge(n); });
            made[i]->show();
            m_buttons << made[i];
        }
    }
    auto *corner = new StageLabel(stage());
    corner->setGeometry(1024 - 73, 768 - 65, 73, 65);
    corner->setCursor(Qt::PointingHandCursor);
    connect(corner, &StageLabel::clicked, this, [this] { done(0); });
    // Opens on the lowest judge number.
    if (!numbers.isEmpty())
        showJudge(numbers.first());
}

int TF_PWJS::inp(const QString &functionName)
{
    prepare(functionName);
    return runModal();
}

void TF_PWJS::showJudge(int number)
{
    QSqlQuery q(dm().db());
    // Only the first row of a duplicated number is used. An unknown number returns before touching
    // the display, leaving the previous judge shown.
    q.prepare(QStringLiteral("SELECT JIESHAO FROM PingWei WHERE BH = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(number);
    if (!q.exec() || !q.next())
        return;
    const QString text = q.value(0).toString();
    if (!m_photos.isEmpty()) {
        QLabel *p = m_photos.first();
        p->clear();
        // Photos here come from the stored picture bytes, whereas the score screen loads them from
        // the file path.
        const QPixmap pixmap = JudgesView::judgePhoto(dm(), number, JudgesView::PhotoSource::Picture);
        p->setScaledContents(true);
        p->setPixmap(pixmap);
        p->setVisible(!pixmap.isNull());
    }
    if (!m_intros.isEmpty()) {
        m_intros.first()->setText(text);
        // An empty introduction hides the label.
        m_intros.first()->setVisible(!text.isEmpty());
    }
}

int TF_PWJS::buttonCount() const { return int(m_buttons.size()); }

QString TF_PWJS::introduction() const { return m_intros.isEmpty() ? QString() : m_intros.first()->text(); }

bool TF_PWJS::photoShown() const { return !m_photos.isEmpty() && m_photos.first()->isVisibleTo(stage()); }

bool TF_PWJS::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(0);
        return true;
    }
    return StageScreen::FormKeyDown(event);
}

void TF_PWJS::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The screen ends first, and the event is then still passed to the base class.
    done(0);
    StageScreen::mouseDoubleClickEvent(event);
}

} // namespace qs
