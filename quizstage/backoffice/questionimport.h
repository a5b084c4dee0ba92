#pragma once
// Questions from and to workbooks. The import reads the active sheet of an
// .xlsx or .xls file (no spreadsheet application needed): from row 2,
// column A the number, B the round, C the type, D the question, E the
// answer, F the group; it ends at the first row with an empty A. The
// export writes the same layout under a header row, so an exported bank
// imports back into the same rounds.
#include "core/settings.h"
#include "core/sheets/sheetfiles.h"

#include <QSqlDatabase>
#include <QString>

namespace qs {

// The fonts a new imported question gets: the question screen's fonts,
// with the settings catalogue's defaults (as the question screen reads them).
struct ImportFonts
{
    QString questionName = Settings::catalogueDefault(QStringLiteral("HJ_JM"), QStringLiteral("HJ_JM_ST_WT_NAME"));
    QString questionSize = Settings::catalogueDefault(QStringLiteral("HJ_JM"), QStringLiteral("HJ_JM_ST_WT_SIZE"));
    QString answerName = Settings::catalogueDefault(QStringLiteral("HJ_JM"), QStringLiteral("HJ_JM_ST_DA_NAME"));
    QString answerSize = Settings::catalogueDefault(QStringLiteral("HJ_JM"), QStringLiteral("HJ_JM_ST_DA_SIZE"));

    static ImportFonts fromSettings(const Settings &settings);
};

struct ImportOutcome
{
    int imported = 0;   // questions now in the bank
    int replaced = 0;   // of those, how many replaced a question of the same round and number
    int stopRow = 0;    // the sheet row (1-based) a rule stopped at, 0 when none
    QString stopReason; // "环节“X”不存在" ...
    QString error;      // the file could not be read or the bank not written: nothing imported

    bool ok() const { return error.isEmpty() && stopRow == 0; }
    // The operator's message: "已导入N道试题" (saying how many replaced a
    // question already there), with the row and reason of a stop
    // ("第5行：环节“X”不存在"), or the error.
    QString message() const;
};

// The last row the import reads (Excel's old row limit).
inline constexpr int kLastImportRow = 65536;

// Imports the file's questions into the bank in one transaction: rows
// before a rule stop (empty B, unknown round, A not a whole number) stay;
// an unreadable file or a failing write leaves the bank as it was.
ImportOutcome importQuestions(QSqlDatabase db, SheetFiles &files, const QString &path, const ImportFonts &fonts);

// The bank (or one round of it) in the import layout, with its header row.
SheetTable questionSheet(QSqlDatabase db, const QString &round = QString(), QString *error = nullptr);
// Writes questionSheet to an .xlsx file; "" on success, else the reason.
QString exportQuestions(QSqlDatabase db, SheetFiles &files, const QString &path, const QString &round = QString());

} // namespace qs
