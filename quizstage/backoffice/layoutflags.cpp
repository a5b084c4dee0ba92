/*
 * Groups the 23 layout-flag names into the tab's four check-box lines and reads and writes their
 * values in table JMGL through MenuFlagStore. layoutFlagLines slices the shipped name list by
 * position once and caches the result. backOfficeFlagNames joins the first three lines.
 * MenuFlagStore runs one query per flag. writeAll opens one WriteTransaction around all its writes
 * and returns at the first failure without committing.
 */
#include "layoutflags.h"

#include "core/shippedrows.h"
#include "core/writetransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

const QList<LayoutFlagLine> &layoutFlagLines()
{
    // The shipped rows list the flags in the tab's order: four, six, five
    // back-office flags, then eight menu entries.
    static const QList<LayoutFlagLine> lines = [] {
        const QStringList all = layoutFlagNames();
        const QString backOffice = QStringLiteral("后台布局设置");
        // The slices take positions 0–3, 4–9, 10–14 and 15–22 of layoutFlagNames().
        // QStringList::mid clips at the list's end, so a shorter list gives shorter or empty lines
        // rather than a failure.
        return QList<LayoutFlagLine> {
            {backOffice, QStringLiteral("基本设置："), all.mid(0, 4)},
            {backOffice, QStringLiteral("环节设置："), all.mid(4, 6)},
            {backOffice, QStringLiteral("功能模块："), all.mid(10, 5)},
            {QStringLiteral("前台菜单设置"), QStringLiteral("起始界面："), all.mid(15, 8)},
        };
    }();
    return lines;
}

QStringList backOfficeFlagNames()
{
    QStringList names;
    for (const LayoutFlagLine &line : layoutFlagLines().mid(0, 3))
        names += line.names;
    return names;
}

// Only "计分系统" maps to a different button text; every other flag is its own button name.
QString buttonOfModuleFlag(const QString &flag)
{
    if (flag == QStringLiteral("计分系统"))
        return QStringLiteral("记分系统");
    return flag;
}

MenuFlagStore::MenuFlagStore(QSqlDatabase db)
    : m_db(db)
{
}

// `ynuse` counts as on when it is non-zero. A failed query sets `error`. A missing row also
// returns false but leaves `error` untouched, so the caller can tell the two cases apart only by
// `error`.
bool MenuFlagStore::read(const QString &name, QString *error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT ynuse FROM JMGL WHERE mc = ?"));
    q.addBindValue(name);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return q.next() && q.value(0).toInt() != 0;
}

// The same `error` serves every read. It ends up holding the text of the last failure, and a later
// successful read does not clear it. A failed name maps to false.
QHash<QString, bool> MenuFlagStore::readAll(const QStringList &names, QString *error) const
{
    QHash<QString, bool> flags;
    for (const QString &name : names)
        flags.insert(name, read(name, error));
    return flags;
}

// An UPDATE that matches no row still executes successfully, so an unknown name returns true.
bool MenuFlagStore::write(const QString &name, bool on, QString *error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE JMGL SET ynuse = ? WHERE mc = ?"));
    q.addBindValue(on ? 1 : 0);
    q.addBindValue(name);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// Writes go in QHash iteration order, which is unspecified. The first failed write returns with
// that write's error, and commit is never reached.
bool MenuFlagStore::writeAll(const QHash<QString, bool> &flags, QString *error) const
{
    WriteTransaction tx(m_db);
    if (!tx.isOpen()) {
        if (error)
            *error = tx.error();
        return false;
    }
    for (auto it = flags.cbegin(); it != flags.cend(); ++it) {
        if (!write(it.key(), it.value(), error))
            return false;
    }
    if (tx.commit())
        return true;
    if (error)
        *error = tx.error();
    return false;
}

} // namespace qs
