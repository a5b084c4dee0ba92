/*
 * Shows judges on a stage from layout rows. build reads the title, name, photo and score grids for
 * a key, flattens each in reading order, and gives cell i to the panel's i-th judge, recording
 * judge numbers in m_judges. refresh rewrites only score texts, so it can run on every score
 * change. The lookup methods find a judge's widgets through that judge's position in m_judges.
 * Before build, m_judges is empty, so refresh changes nothing and lookups return null.
 */
#include "judgesview.h"

#include "judging/logic/judgepanel.h"

#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"

#include <QFileInfo>
#include <QPixmap>
#include <QSqlQuery>

namespace qs {

namespace {

// Cells of a grid in reading order.
template <typename T> QList<T *> flatten(const QVector<QVector<T *>> &cells)
{
    // Null cells are skipped, so later cells move down to fill their indices.
    QList<T *> out;
    for (const auto &row : cells)
        for (T *c : row)
            if (c)
                out << c;
    return out;
}

CellGrids gridOf(TDM &dm, const QString &key, const QString &name, QWidget *parent)
{
    TShuXing style;
    // A missing layout row yields an empty grid, and that kind of cell is simply absent.
    if (!ReadSX(dm.db(), key, name, style))
        return {};
    return BuildCells(style, parent, dm.folder());
}

} // namespace

QPixmap JudgesView::judgePhoto(TDM &dm, int judgeNumber, PhotoSource source)
{
    QSqlQuery q(dm.db());
    q.prepare(QStringLiteral("SELECT Pic, Pic_LX, ZHAOPIAN FROM PingWei WHERE BH = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(judgeNumber);
    if (!q.exec() || !q.next())
        return {};
    QPixmap pixmap;
    if (source == PhotoSource::Picture) {
        const int kind = q.value(1).toInt();
        const QByteArray bytes = q.value(0).toByteArray();
        // Pic_LX picks the decoder: 1 is read as JPG and 2 as BMP. Any other kind, or empty bytes,
        // gives a null pixmap.
        if ((kind == 1 || kind == 2) && !bytes.isEmpty())
            pixmap.loadFromData(bytes, kind == 1 ? "JPG" : "BMP");
        return pixmap;
    }
    // The file source trims the stored ZHAOPIAN path and resolves it against the data folder; a
    // missing or non-file path gives a null pixmap.
    const QString stored = q.value(2).toString().trimmed();
    if (stored.isEmpty())
        return {};
    const QString file = dm.folder().resolve(stored);
    if (QFileInfo(file).isFile())
        pixmap.load(file);
    return pixmap;
}

void JudgesView::build(TDM &dm, const QString &key, QWidget *parent, const JudgePanel &panel, PhotoSource photos)
{
    m_titles = flatten(gridOf(dm, key, QStringLiteral("标题"), parent).captions);
    m_names = flatten(gridOf(dm, key, QStringLiteral("姓名"), parent).captions);
    m_photos = flatten(gridOf(dm, key, QStringLiteral("照片"), parent).pictures);
    m_scores = flatten(gridOf(dm, key, QStringLiteral("分数"), parent).captions);
    m_judges.clear();
    // The largest cell list bounds how many judges are mapped. For example, 6 names, 8 scores and
    // 10 judges record 8 numbers, and the last 2 judges get no cells.
    const int cells = int(qMax(m_names.size(), qMax(m_scores.size(), m_photos.size())));
    for (int i = 0; i < cells && i < panel.judges().size(); ++i)
        m_judges << panel.judges().at(i).number;
    for (int i = 0; i < m_names.size(); ++i) {
        // Cells beyond the recorded judges are hidden.
        m_names[i]->setVisible(i < m_judges.size());
        if (i < m_judges.size())
            m_names[i]->setText(panel.judges().at(i).name);
    }
    for (int i = 0; i < m_photos.size(); ++i) {
        QLabel *p = m_photos[i];
        // Clearing first keeps a judge without a loadable photo from showing an older image; that
        // cell is hidden instead.
        p->clear();
        const QPixmap pixmap = i < m_judges.size() ? judgePhoto(dm, m_judges[i], photos) : QPixmap();
        p->setVisible(!pixmap.isNull());
        if (!pixmap.isNull()) {
            p->setScaledContents(true);
            p->setPixmap(pixmap);
        }
    }
    for (int i = 0; i < m_scores.size(); ++i)
        m_scores[i]->setVisible(i < m_judges.size());
    refresh(panel);
}

void JudgesView::refresh(const JudgePanel &panel)
{
    // Scores are matched by position, and each text comes from the panel for that judge's number.
    for (int i = 0; i < m_scores.size() && i < m_judges.size(); ++i)
        m_scores[i]->setText(panel.labelText(m_judges[i]));
}

void JudgesView::setTitle(const QString &text)
{
    for (StageLabel *t : m_titles)
        t->setText(text);
}

StageLabel *JudgesView::scoreLabel(int judgeNumber) const
{
    // indexOf gives -1 for an unknown number, which yields null; a duplicated number resolves to
    // its first cell.
    const int i = int(m_judges.indexOf(judgeNumber));
    return i >= 0 && i < m_scores.size() ? m_scores[i] : nullptr;
}

StageLabel *JudgesView::nameLabel(int judgeNumber) const
{
    const int i = int(m_judges.indexOf(judgeNumber));
    return i >= 0 && i < m_names.size() ? m_names[i] : nullptr;
}

QLabel *JudgesView::photo(int judgeNumber) const
{
    const int i = int(m_judges.indexOf(judgeNumber));
    return i >= 0 && i < m_photos.size() ? m_photos[i] : nullptr;
}

void JudgesView::highlightOnHover()
{
    for (const QList<StageLabel *> &list : {m_names, m_scores})
        for (StageLabel *l : list) {
            // The palette is captured now, so leaving restores the look from before the first
            // hover.
            const QPalette normal = l->palette();
            QObject::connect(l, &StageLabel::entered, l, [l] { setCaptionColor(l, Qt::red); });
            QObject::connect(l, &StageLabel::left, l, [l, normal] { l->setPalette(normal); });
        }
}

} // namespace qs
