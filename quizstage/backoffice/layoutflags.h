#pragma once
// The layout flags of the "布局设置" tab: rows of table JMGL (`mc`, `ynuse`)
// that show or hide back-office tabs and buttons and list main-menu
// entries. The database ships the 23 rows; nothing here creates one.
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

// One line of check boxes on the tab.
struct LayoutFlagLine
{
    QString group; // "后台布局设置" or "前台菜单设置"
    QString line;  // "基本设置：", "环节设置：", "功能模块：", "起始界面："
    QStringList names;
};

// The four lines in the tab's order; their names are the 23 flags.
const QList<LayoutFlagLine> &layoutFlagLines();
// The fifteen back-office flags (the first three lines), read when the back
// office opens.
QStringList backOfficeFlagNames();
// The left button a "功能模块" flag governs ("计分系统" governs "记分系统").
QString buttonOfModuleFlag(const QString &flag);

class MenuFlagStore
{
public:
    explicit MenuFlagStore(QSqlDatabase db);

    // `ynuse` of the row named `name`; false when there is no row or the
    // read fails (then `error` says why).
    bool read(const QString &name, QString *error = nullptr) const;
    // Sets `ynuse`; a name without a row changes nothing (and succeeds).
    bool write(const QString &name, bool on, QString *error = nullptr) const;
    // Reads several flags.
    QHash<QString, bool> readAll(const QStringList &names, QString *error = nullptr) const;
    // Writes all 23 in one transaction: all or none.
    bool writeAll(const QHash<QString, bool> &flags, QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};

} // namespace qs
