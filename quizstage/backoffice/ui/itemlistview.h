#pragma once
// The content list of a scoring or a voting round on the "环节设置" tab:
// its items ("编号", "被评分对象", ["投票选项",] "详细信息") and what the
// tab's "添加", "删除", "修改", "清空" do to them through TF_ST's item
// panels.
#include "backoffice/rounditems.h"

#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

namespace qs {

class Dialogs;
class Settings;
class TF_ST;

class ItemListView : public QTableWidget
{
    Q_OBJECT
public:
    // `runEditor` shows the editor modally (true on "确定"); the bank page
    // owns it so tests can replace it in one place.
    ItemListView(QSqlDatabase db, const Settings &settings, Dialogs &dialogs, const std::function<bool(TF_ST &)> &runEditor,
                 QWidget *parent = nullptr);

    // Lists the items of `round` of that kind.
    void load(const QString &round, ItemKind kind);
    ItemKind kind() const { return m_kind; }
    const QList<RoundItem> &items() const { return m_list; }

    void addItem();
    void modifyItem();
    void deleteItem();
    void clearItems();

private:
    RoundItemStore store() const { return RoundItemStore(m_db, m_kind); }
    void reload();
    bool runFilled(TF_ST &editor, const RoundItem &item);

    QSqlDatabase m_db;
    const Settings &m_settings;
    Dialogs &m_dialogs;
    const std::function<bool(TF_ST &)> &m_runEditor;
    QString m_round;
    ItemKind m_kind = ItemKind::Scoring;
    QList<RoundItem> m_list;
};

} // namespace qs
