#pragma once
// TF_kcb: a sub-menu. A background and a row of entries ("菜单" of the
// screen's key) shown while the pointer is in the bottom band; each entry
// opens its function module, "返回" and Esc close. Without a menu the
// screen offers a lone "返回".
#include "core/ui/cellgrid.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagescreen.h"

namespace qs {

class TF_kcb : public StageScreen
{
    Q_OBJECT
public:
    explicit TF_kcb(StageContext &context, QWidget *parent = nullptr);

    int inp(const QString &key);
    void prepare(const QString &key);
    // A click on an entry.
    void choose(const QString &name);

    QStringList entries() const { return m_entries; }
    bool entriesShown() const;
    void pointerAt(const QPoint &stagePos) override;

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    void runCommand(const QString &name) override;

private:
    QStringList m_entries;
    CellGrids m_menu;
    int m_bandTop = CommandBar::kBandTop; // where the entries show: the bottom band, or up to their highest row
};

} // namespace qs
