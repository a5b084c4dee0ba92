#pragma once
// The auxiliary pages: a rules page (rich text over a picture, from its
// row of gz_read), the intermissions' files and the entries of a sub-menu.
#include "core/programfolder.h"

#include <QByteArray>
#include <QRect>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace qs {

// One row of gz_read.
struct PageRow
{
    QString title;      // show_title
    QString kind;       // lx
    QString file;       // show_file, stored
    QString background; // show_bj, stored
    QRect area;         // left_bj, top_bj, show_width x show_height
    QByteArray text;    // gz
};
// The row of a title; nullopt when there is none (or it cannot be read).
std::optional<PageRow> readPageRow(QSqlDatabase db, const QString &title);

// The area of a round's title page (TitleMode "9999").
inline QRect titlePageArea() { return QRect(20, 168, 960, 560); }
inline QString titlePageMode() { return QStringLiteral("9999"); }

// What a rules page shows, all taken from the row of its title: the text,
// the background (the row's picture when the file exists, else the built-in
// Res/images/竞赛规则.jpg) and the text area (the title page's area with
// TitleMode "9999", or when the row has none).
struct RulesPage
{
    bool html = false;
    QString text;
    QString background; // a local path ("" when none exists)
    QRect area;
};
RulesPage rulesPage(const ProgramFolder &folder, const std::optional<PageRow> &row, const QString &titleMode);

// The stored text of a rules page: UTF-8 HTML as the back office stores it
// (html = true); anything else (other UTF-8, GBK bytes, binary) plain text.
struct RulesText
{
    bool html = false;
    QString text;
};
RulesText rulesText(const QByteArray &stored);

// The intermission's file: the stored one when it exists, else the built-in
// movie (Res/flash/中途休息.swf) or video (Res/Video/中途休息.MPG); "" when
// neither exists. The picture shown when nothing plays:
// Res/images/中途休息.jpg.
QString intermissionFile(const ProgramFolder &folder, const QString &file, bool flash);
QString intermissionPicture(const ProgramFolder &folder);

// The entries of a sub-menu (screen key `key`): the visible CaiDan entries,
// at most 20, when the screen has its menu element; a lone "返回" when it
// has none or none is shown, so the screen can always be left.
QStringList subMenuEntries(QSqlDatabase db, const QString &key, bool hasMenuElement);
inline QString backEntry() { return QStringLiteral("返回"); }
inline constexpr int kMaxSubMenuEntries = 20;

} // namespace qs
