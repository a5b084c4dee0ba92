/*
 * Moves questions between a workbook and the question table. The import reads the sheet through
 * SheetFiles and prepares its three statements once. It then walks the rows inside one
 * WriteTransaction, first trying an UPDATE keyed by round and number and inserting only when
 * nothing matched. A rule violation stops the walk but keeps the rows before it, while any
 * database failure rolls everything back. The export builds a SheetTable from a query joined to
 * the round table and hands it, with a column layout, to SheetFiles.
 */
#include "questionimport.h"

#include "questionbank.h"

#include "core/sqltext.h"
#include "core/writetransaction.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

bool isWholeNumber(const QString &text)
{
    // An optional sign and one to eighteen digits, so the value always fits a qlonglong when
    // toLongLong runs later; "007" passes, while "7.0" and "" do not.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    return whole.match(text).hasMatch();
}

} // namespace

ImportFonts ImportFonts::fromSettings(const Settings &settings)
{
    // The member defaults are replaced by what readString returns for each of the four keys in
    // section HJ_JM.
    ImportFonts f;
    const QString section = QStringLiteral("HJ_JM");
    f.questionName = settings.readString(section, QStringLiteral("HJ_JM_ST_WT_NAME"));
    f.questionSize = settings.readString(section, QStringLiteral("HJ_JM_ST_WT_SIZE"));
    f.answerName = settings.readString(section, QStringLiteral("HJ_JM_ST_DA_NAME"));
    f.answerSize = settings.readString(section, QStringLiteral("HJ_JM_ST_DA_SIZE"));
    return f;
}

QString ImportOutcome::message() const
{
    // An error replaces the whole message, because in that case the bank holds nothing from this
    // import.
    if (!error.isEmpty())
        return error;
    // For example, imported 5, replaced 2 and stopRow 7 give the count, the replaced clause in
    // parentheses, then a new line naming row 7 and its reason.
    QString text = QStringLiteral("已导入%1道试题").arg(imported);
    if (replaced > 0)
        text += QStringLiteral("（其中%1道替换了同一环节同一编号的试题）").arg(replaced);
    if (stopRow > 0)
        text += QStringLiteral("\n第%1行：%2").arg(stopRow).arg(stopReason);
    return text;
}

ImportOutcome importQuestions(QSqlDatabase db, SheetFiles &files, const QString &path, const ImportFonts &fonts)
{
    ImportOutcome outcome;
    const SheetReadResult read = files.read(path);
    if (!read.ok()) {
        outcome.error = read.error;
        return outcome;
    }
    const SheetTable &sheet = read.table;

    QSqlQuery roundCheck(db);
    QSqlQuery replace(db);
    QSqlQuery insert(db);
    // A row whose round and number the bank holds already replaces that
    // question's sheet columns (its fonts, media and asked state stay), so
    // importing a corrected file again duplicates nothing.
    if (!roundCheck.prepare(QStringLiteral("SELECT COUNT(*) FROM sttx WHERE sttx = ?"))
        || !replace.prepare(QStringLiteral("UPDATE question SET type = ?, question = ?, answer = ?, xz = ? "
                                           "WHERE tx = ? AND stno = ?"))
        || !insert.prepare(QStringLiteral(
            "INSERT INTO question (stno, tx, type, question, answer, xz, Fonts_Name, Fonts_Size, Fonts_Color, YesShow, "
            "A_Fonts_Name, A_Fonts_Size, A_Fonts_Color, A_YesShow, \"select\", wenjian, tss) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '0', 0, ?, ?, '0', 0, '', '', '')"))) {
        // A prepare failure returns before the transaction opens, so the bank is untouched.
        outcome.error = QStringLiteral("无法导入试题：%1").arg(insert.lastError().text());
        return outcome;
    }
    WriteTransaction tx(db);
    if (!tx.isOpen()) {
        outcome.error = QStringLiteral("无法导入试题：%1").arg(sqliteFailureText(tx.failure()));
        return outcome;
    }
    // fail rolls back and returns a fresh outcome holding only the error, so counts from rows
    // already written are not reported after the rollback.
    auto fail = [&](const QString &why) {
        tx.rollback();
        ImportOutcome failed;
        failed.error = QStringLiteral("无法导入试题：%1").arg(why);
        return failed;
    };

    // Caches each round's existence, so a sheet with many rows for one round runs the count query
    // once per distinct name.
    QHash<QString, bool> knownRounds; // each round name is looked up once
    // Row index 0 is the header and is skipped; lastRow caps the walk at kLastImportRow even for
    // larger sheets.
    const int lastRow = std::min(sheet.rowCount(), kLastImportRow);
    for (int row = 1; row < lastRow; ++row) {
        const QString number = sheet.text(row, 0).trimmed();
        // An empty number ends the import normally, leaving stopRow at 0.
        if (number.isEmpty())
            break;
        const QString round = sheet.text(row, 1).trimmed();
        // The loop index is 0-based while the operator sees 1-based rows, so index 1 is reported
        // as row 2.
        const int sheetRow = row + 1;
        QString reason;
        // The checks run in this order, so a row with both an empty round and a bad number reports
        // only the empty round.
        if (round.isEmpty()) {
            reason = QStringLiteral("环节为空");
        } else if (!isWholeNumber(number)) {
            reason = QStringLiteral("编号“%1”不是整数").arg(number);
        } else {
            auto known = knownRounds.constFind(round);
            if (known == knownRounds.cend()) {
                roundCheck.addBindValue(round);
                if (!roundCheck.exec() || !roundCheck.next())
                    return fail(roundCheck.lastError().text());
                known = knownRounds.insert(round, roundCheck.value(0).toInt() > 0);
                // finish releases the result, so the same prepared query can be bound and executed
                // again for the next new round name.
                roundCheck.finish();
            }
            if (!*known)
                reason = QStringLiteral("环节“%1”不存在").arg(round);
        }
        // A rule stop only leaves the loop; the commit below still runs, so the rows before it
        // stay.
        if (!reason.isEmpty()) {
            outcome.stopRow = sheetRow;
            outcome.stopReason = reason;
            break;
        }
        const QString group = sheet.text(row, 5).trimmed();
        // An empty group binds NULL, the same form the question editor stores for an ungrouped
        // question.
        const QVariant groupValue = group.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(group);
        const QString type = sheet.text(row, 2).trimmed();
        // Round and number are bound last for the WHERE clause; the number binds as an integer, so
        // sheet text "007" binds 7.
        bindValues(replace, {type, sheet.text(row, 3), sheet.text(row, 4), groupValue, round, number.toLongLong()});
        if (!replace.exec())
            return fail(QStringLiteral("第%1行：%2").arg(sheetRow).arg(replace.lastError().text()));
        // Every matched question is updated; if several share this round and number, the sheet row
        // still counts as one replacement.
        if (replace.numRowsAffected() > 0) {
            ++outcome.replaced;
        } else {
            // Only new questions get the configured fonts; colours, enabled flags, select, wenjian
            // and tss take the statement's fixed literals.
            bindValues(insert,
                       {number.toLongLong(), round, type, sheet.text(row, 3), sheet.text(row, 4), groupValue, fonts.questionName,
                        fonts.questionSize, fonts.answerName, fonts.answerSize});
            if (!insert.exec())
                return fail(QStringLiteral("第%1行：%2").arg(sheetRow).arg(insert.lastError().text()));
        }
        // Counts both replaced and inserted rows.
        ++outcome.imported;
    }
    // A failed commit also goes through fail, so the outcome reports nothing imported.
    if (!tx.commit())
        return fail(tx.error());
    return outcome;
}

SheetTable questionSheet(QSqlDatabase db, const QString &round, QString *error)
{
    // The header fills row 0, the row importQuestions skips.
    SheetTable sheet(QStringLiteral("试题"));
    sheet.appendTexts({QStringLiteral("编号"), QStringLiteral("环节"), QStringLiteral("类型"), QStringLiteral("问题"),
                       QStringLiteral("答案"), QStringLiteral("题组")});
    QSqlQuery q(db);
    // Rounds in their order, then the list order of each round.
    const QString where = round.isEmpty() ? QString() : QStringLiteral("WHERE q.tx = ? ");
    // The subquery reduces sttx to one txno per round name, its smallest, so duplicate round rows
    // do not duplicate questions. The LEFT JOIN keeps questions whose round is missing from sttx,
    // which then have a null txno.
    q.prepare(QStringLiteral("SELECT q.stno, q.tx, q.type, q.question, q.answer, q.xz FROM question q "
                             "LEFT JOIN (SELECT sttx, MIN(txno) AS txno FROM sttx GROUP BY sttx) r ON r.sttx = q.tx ")
              + where + QStringLiteral("ORDER BY r.txno, q.tx, q.xz, q.stno, q.id"));
    if (!round.isEmpty())
        q.addBindValue(round);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return sheet;
    }
    while (q.next()) {
        QList<SheetCell> cells;
        // Null or empty values become empty cells; text that parses as a number, e.g. "12",
        // becomes a numeric cell, and anything else, e.g. "12a", stays text.
        auto numberOrText = [](const QVariant &v) {
            bool ok = false;
            const double n = v.toString().toDouble(&ok);
            if (v.isNull() || v.toString().isEmpty())
                return SheetCell();
            return ok ? SheetCell::fromNumber(n) : SheetCell::fromText(v.toString());
        };
        cells << numberOrText(q.value(0)) << SheetCell::fromText(q.value(1).toString())
              << SheetCell::fromText(q.value(2).toString()) << SheetCell::fromText(q.value(3).toString())
              << SheetCell::fromText(q.value(4).toString()) << numberOrText(q.value(5));
        sheet.appendRow(cells);
    }
    return sheet;
}

QString exportQuestions(QSqlDatabase db, SheetFiles &files, const QString &path, const QString &round)
{
    QString error;
    const SheetTable sheet = questionSheet(db, round, &error);
    // A query error stops the export before any file is written.
    if (!error.isEmpty())
        return error;
    SheetLayout layout;
    layout.name = QStringLiteral("试题");
    layout.boldHeader = true;
    // One width per questionSheet column, in the order number, round, type, question, answer,
    // group.
    layout.columnWidths = {8, 14, 10, 60, 30, 8};
    const SheetWriteResult written = files.write(path, sheet, layout);
    return written.error;
}

} // namespace qs
