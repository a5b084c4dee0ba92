#pragma once
// The auxiliary windows of the "辅助窗口" tab: pages of free content (rich
// text, a presentation, a Flash film or a video) kept in `gz_read` and
// offered in the stage's function menu through their `JMGL` rows (FZ_CD
// "辅助菜单"). The geometry fields share their defaults in section JB_GZ of
// the settings file. Titles compare whole; every value is a bound parameter.
#include "core/settings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace qs {

struct AuxWindow
{
    QString title;                         // show_title, also the menu entry
    QString type = QStringLiteral("图文"); // lx: "图文", "PPT", "Flash", "视频"
    QString file;                          // show_file
    QString background;                    // show_bj
    QString top;                           // top_bj
    QString left;                          // left_bj
    QString width;                         // show_width
    QString height;                        // show_height
    QByteArray document;                   // gz: UTF-8 Qt HTML
};

namespace auxmessages {
inline const QString kTitleEmpty = QStringLiteral("界面标题名不能为空！");
inline const QString kTitleTaken = QStringLiteral("界面标题名已存在！请重新输入！");
inline const QString kTitleMissing = QStringLiteral("界面标题名不已存在！请重新输入！");
inline const QString kSaved = QStringLiteral("保存成功！");
inline const QString kDeleted = QStringLiteral("数据已成功删除！");
inline const QString kConfirmDelete = QStringLiteral("确认删除吗？");
inline const QString kSettingsFailed = QStringLiteral("设置文件写入失败：%1");
inline const QString kMenuGroup = QStringLiteral("辅助菜单");
} // namespace auxmessages

QStringList auxWindowTypes();

class AuxWindowStore
{
public:
    AuxWindowStore(QSqlDatabase db, Settings settings);

    // What "添加" shows: empty title and file, "图文", the JB_GZ geometry.
    AuxWindow fresh() const;
    // The check list: every "辅助菜单" entry with its tick, in menu order.
    QList<QPair<QString, bool>> entries(QString *error = nullptr) const;
    std::optional<AuxWindow> load(const QString &title, QString *error = nullptr) const;

    // "保存": JB_GZ from the fields, then a new window and its (unticked)
    // menu entry. False with the message to show.
    bool create(const AuxWindow &window, QString *message, QString *error = nullptr) const;
    // "修改": JB_GZ, then the window of that title rewritten.
    bool update(const AuxWindow &window, QString *message, QString *error = nullptr) const;
    // "删除": the window and its menu entry, in one transaction.
    bool remove(const QString &title, QString *message, QString *error = nullptr) const;
    // Writes the ticks of the check list (ynuse by title), all or none.
    bool setTicks(const QList<QPair<QString, bool>> &ticks, QString *error = nullptr) const;

private:
    bool writeDefaults(const AuxWindow &window, QString *message) const;

    QSqlDatabase m_db;
    Settings m_settings;
};

} // namespace qs
