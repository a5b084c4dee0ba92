/*
 * Turns a page title's row of gz_read into what the stage shows for a rules page, and picks the
 * intermission's files and a sub-menu's entries. readPageRow fetches the raw row, and rulesPage
 * decodes its stored bytes through rulesText. rulesPage then chooses a background and a text area
 * from that row. Every file lookup prefers the stored name when the folder has it and otherwise
 * falls back to a built-in name under Res, leaving the path empty when neither exists.
 */
#include "pages.h"

#include "core/ansi.h"
#include "core/layoutstore.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QVariant>

namespace qs {

std::optional<PageRow> readPageRow(QSqlDatabase db, const QString &title)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT show_title, lx, show_file, show_bj, left_bj, top_bj, show_width, show_height, gz "
                             "FROM gz_read WHERE show_title = ?"));
    // The title is trimmed before matching, so " 比赛规则 " finds the row "比赛规则"; when several rows
    // share a title only the first one returned is used.
    q.addBindValue(title.trimmed());
    // A failed query and a missing title both give nullopt, so callers cannot tell them apart.
    if (!q.exec() || !q.next())
        return std::nullopt;
    PageRow row;
    row.title = q.value(0).toString();
    row.kind = q.value(1).toString().trimmed();
    row.file = q.value(2).toString().trimmed();
    row.background = q.value(3).toString().trimmed();
    row.area = QRect(q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt());
    // gz is kept as raw bytes because its encoding is only decided later, by rulesText.
    row.text = q.value(8).toByteArray();
    return row;
}

RulesText rulesText(const QByteArray &stored)
{
    RulesText out;
    // A stateless decoder makes hasError reflect this one buffer; bytes that are not valid UTF-8
    // (GBK text, binary) take the fromAnsi branch instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(stored);
    if (!utf8.hasError()) {
        // Only the first 512 characters are examined, and the trimmed head must start with '<' and
        // contain one of the tags: "<p>一、比赛分为…" is HTML, "一、每队三人。" is not. Note that "<h" also
        // matches "<html" and "<head".
        const QString head = decoded.left(512).trimmed().toLower();
        out.html = head.startsWith(QLatin1Char('<'))
            && (head.contains(QLatin1String("<html")) || head.contains(QLatin1String("<p"))
                || head.contains(QLatin1String("<!doctype")) || head.contains(QLatin1String("<body"))
                || head.contains(QLatin1String("<div")) || head.contains(QLatin1String("<h"))
                || head.contains(QLatin1String("<img")) || head.contains(QLatin1String("<span")));
        out.text = decoded;
    } else {
        out.text = fromAnsi(stored);
    }
    // No control characters of a binary stream on the stage.
    if (!out.html) {
        // Only plain text is scrubbed: every control character except newline and tab becomes a
        // space, so the NUL bytes of a binary blob never reach the stage. HTML is left untouched.
        for (QChar &c : out.text)
            if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
                c = QLatin1Char(' ');
    }
    return out;
}

RulesPage rulesPage(const ProgramFolder &folder, const std::optional<PageRow> &row, const QString &titleMode)
{
    RulesPage page;
    if (row) {
        const RulesText text = rulesText(row->text);
        page.html = text.html;
        page.text = text.text;
    }
    // The row's picture is used only when it is named and exists; otherwise the built-in picture
    // is used, and with neither the background stays empty.
    if (row && !row->background.isEmpty() && folder.fileExists(row->background))
        page.background = folder.resolve(row->background);
    else if (folder.fileExists(QStringLiteral("Res/images/竞赛规则.jpg")))
        page.background = folder.file(QStringLiteral("Res/images/竞赛规则.jpg"));
    // An area counts only with positive width and height; a row stored as 0,0,0,0 falls back to
    // (20,168,960,560), as does any row under TitleMode "9999".
    const bool ownArea = row && row->area.width() > 0 && row->area.height() > 0;
    page.area = titleMode.trimmed() == titlePageMode() || !ownArea ? titlePageArea() : row->area;
    return page;
}

QString intermissionFile(const ProgramFolder &folder, const QString &file, bool flash)
{
    // Stored names go through folder.resolve, while built-in names go through folder.file.
    if (!file.isEmpty() && folder.fileExists(file))
        return folder.resolve(file);
    const QString builtIn = flash ? QStringLiteral("Res/flash/中途休息.swf") : QStringLiteral("Res/Video/中途休息.MPG");
    return folder.fileExists(builtIn) ? folder.file(builtIn) : QString();
}

QString intermissionPicture(const ProgramFolder &folder)
{
    const QString picture = QStringLiteral("Res/images/中途休息.jpg");
    return folder.fileExists(picture) ? folder.file(picture) : QString();
}

QStringList subMenuEntries(QSqlDatabase db, const QString &key, bool hasMenuElement)
{
    // When the screen has no menu element the database is not queried at all. mid(0, 20) keeps at
    // most the first 20 entries and returns a shorter list whole.
    QStringList entries = hasMenuElement ? ReadCaiDan(db, key).mid(0, kMaxSubMenuEntries) : QStringList();
    // An empty result is replaced by the lone back entry so the screen can always be left.
    if (entries.isEmpty())
        entries << backEntry();
    return entries;
}

} // namespace qs
