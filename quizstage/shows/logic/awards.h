#pragma once
// The award ceremony: the prizes of table `jp` (award, number of winners,
// prize), the award level of each contestant from the ranking (level k for
// the k-th prize row, P + 1 for everyone else) and the settings of the
// ceremony's screens (section JB_BJ).
#include "core/sqlitefailure.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace qs {

class Settings;

struct Prize
{
    int bh = 0;
    QString award; // jx
    int count = 0; // sl
    QString prize; // jp
    friend bool operator==(const Prize &, const Prize &) = default;
};

// The prize rows by BH; nullopt (with `error`) when unreadable.
std::optional<QList<Prize>> readPrizes(QSqlDatabase db, QString *error = nullptr);

// Prize rows from "JX<TAB>SL<TAB>JP" lines (BH = the line number; JP may be
// left out). An empty award name or an SL that is not a whole number >= 0
// is refused: nullopt with `badLine` the first such line (from 1).
std::optional<QList<Prize>> parsePrizeLines(const QString &text, int *badLine);
// Replaces every prize row in one transaction.
bool replacePrizes(QSqlDatabase db, const QList<Prize> &prizes, QString *error = nullptr, SqliteFailure *failure = nullptr);

// The level of each place of a ranking of `contestants`: the first
// counts[0] places level 1, the next counts[1] level 2, ...; the rest
// counts.size() + 1. Negative counts count as 0.
QList<int> awardLevels(const QList<int> &counts, int contestants);

// One contestant's award, in ranking order.
struct AwardLine
{
    int level = 0;
    QString award; // empty for level P + 1
    int groupNo = 0;
    QString name;
    friend bool operator==(const AwardLine &, const AwardLine &) = default;
};

// Ranks the contestants (total as shown with `decimals`, highest first;
// equal totals by group number), gives each its level and writes every
// groupname.MC in one transaction. nullopt (nothing written) on failure.
// A lock held by another program is waited for only briefly (a Busy
// `failure`: try again later).
std::optional<QList<AwardLine>> assignAwardLevels(QSqlDatabase db, int decimals, QString *error = nullptr,
                                                  SqliteFailure *failure = nullptr);

// The winners of one level as stored in groupname.MC, best first.
struct Winner
{
    int groupNo = 0;
    QString name;
};
QList<Winner> readWinners(QSqlDatabase db, int level);

// The award key A..L of prize row i (from 1); -1 for any other key text.
int awardOfKey(QChar key, int prizeCount);

// A caption style as the settings give it.
struct ShowTextStyle
{
    QString fontName;
    int size = 12;
    int color = 0; // stored colour value
    bool bold = false;
};

// Section JB_BJ. A value that does not convert takes its key's default and
// is listed in `problems` (the screens then say "读取颁奖典礼参数失败！").
struct AwardSettings
{
    static QString section() { return QStringLiteral("JB_BJ"); }
    static QString failureText() { return QStringLiteral("读取颁奖典礼参数失败！"); }
    // Our own key: "1" reveals the winners of an award one at a time.
    static QString stepKey() { return QStringLiteral("JB_BJ_MC_ZG"); }

    QString background; // JB_BJ_BJ, stored
    QString sound;      // JB_BJ_YY, stored
    bool titleShown = true;
    int titleTop = 5;
    ShowTextStyle title;
    bool prizeShown = true; // third column
    int tableLeft = 100;
    int tableTop = 100;
    int rowStep = 20;  // JB_BJ_JP_HJ
    int colStep = 100; // JB_BJ_JP_LJ
    ShowTextStyle table;
    int winnersTop = 100; // JB_BJ_MC_LEFT: the top of the first winner line
    int winnerStep = 20;  // JB_BJ_MC_HJ
    ShowTextStyle winners;
    bool stepByStep = false;
    QStringList problems;

    static AwardSettings read(const Settings &settings);
};

} // namespace qs
