#pragma once
// The judges on a stage panel: the grids "标题", "姓名", "照片" and "分数" of
// a screen's layout, one cell per judge in number order (judges beyond the
// cells have none; cells beyond the judges stay empty and hidden). Photos
// come from the judge's picture (Pic, kind Pic_LX) or the file ZHAOPIAN;
// a missing photo shows nothing.
#include "core/ui/cellgrid.h"

#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace qs {

class JudgePanel;
class StageLabel;
class TDM;

class JudgesView
{
public:
    enum class PhotoSource { Picture, File };

    // Builds the grids of layout `key` on `parent` for the panel's judges.
    void build(TDM &dm, const QString &key, QWidget *parent, const JudgePanel &panel, PhotoSource photos);
    // The score labels follow the panel (JudgePanel::labelText).
    void refresh(const JudgePanel &panel);
    void setTitle(const QString &text);

    StageLabel *scoreLabel(int judgeNumber) const;
    StageLabel *nameLabel(int judgeNumber) const;
    QLabel *photo(int judgeNumber) const;
    int cellCount() const { return int(m_judges.size()); }
    // Hovering a name or score turns it red (the score display does).
    void highlightOnHover();

    // The photo of a judge as a pixmap file or blob; null when none.
    static QPixmap judgePhoto(TDM &dm, int judgeNumber, PhotoSource source);

private:
    QList<int> m_judges; // judge number of cell i
    QList<StageLabel *> m_names;
    QList<StageLabel *> m_scores;
    QList<QLabel *> m_photos;
    QList<StageLabel *> m_titles;
};

} // namespace qs
