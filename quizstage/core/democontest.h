#pragma once
// A complete demo contest ("2026年安全生产知识竞赛") a newcomer can play at
// once: rounds of all nine categories with real questions, eight teams, five
// judges, twenty audience members, scoring and voting items, prizes, rules
// pages and the score sheet's final-score rows.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace qs {

// Fills an empty contest (no rounds, contestants or questions yet) in one
// transaction, then adds the judges' and audience columns of the result
// tables. Refuses, with `error` set, when the database already holds a
// contest. The shipped rows (installShippedRows) are separate.
bool installDemoContest(QSqlDatabase db, QString *error = nullptr);

// The demo judges' portraits (drawn, JPEG): judge `number`'s picture as the
// database holds it (PingWei.Pic, Pic_LX 1), and the files their ZHAOPIAN
// names ("Res\judges\judgeN.jpg"), written under the contest folder `root`.
QByteArray demoJudgePortrait(int number);
bool writeDemoJudgePortraits(const QString &root, QString *error = nullptr);

} // namespace qs
