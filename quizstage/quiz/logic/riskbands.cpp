/*
 * Places the risk-round bands and their tiles on the stage, reads each risk round's question
 * numbers from the database, checks the layout against the command bar, and fills CurrentRound
 * when a tile is picked. The layout comes from settings section HJ_FXT through readRiskLayout.
 * readRiskBands uses the layout's capacity to cap the tiles of each band. riskLayoutProblems uses
 * the same band geometry to report bands that overflow. The text helpers turn a band into one
 * tab-separated line.
 */
#include "riskbands.h"

#include "questionlist.h"

#include "core/contestvalues.h"
#include "core/numbers.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {
const QString kSection = QStringLiteral("HJ_FXT");

int setting(const Settings &settings, const char *key)
{
    const QString k = QString::fromLatin1(key);
    // The fallback is the catalogue default for the key, parsed strictly; a default that does not
    // parse becomes 0, and readInt falls back to it when the stored value does not convert.
    const int fallback = strToIntStrict(Settings::catalogueDefault(kSection, k)).value_or(0);
    return settings.readInt(kSection, k, fallback);
}
} // namespace

QRect RiskLayout::caption(int index) const
{
    const QRect b = band(index);
    // Centred in the room left of the tiles (but never left of the band).
    const int x = b.left() + qMax(0, (tileLeft - kCaptionWidth) / 2);
    // With the defaults the band is 530 high, so band 0's caption top is 150 + (530 - 60) / 2 =
    // 385.
    return QRect(x, b.top() + (b.height() - kCaptionHeight) / 2, kCaptionWidth, kCaptionHeight);
}

QRect RiskLayout::tile(int band, int index) const
{
    const QRect b = this->band(band);
    // A column count of 0 is treated as 1, so the division never divides by zero and the tiles
    // stack in one column.
    const int c = cols > 0 ? cols : 1;
    const int row = index / c;
    const int col = index % c;
    // Example with the defaults: tile(0, 9) is row 1, column 1, so x = 90 + 350 + 65 = 505 and y =
    // 150 + 200 + 80 = 430.
    return QRect(b.left() + tileLeft + col * (colGap + width), b.top() + tileTop + row * (rowGap + height), width, height);
}

RiskLayout readRiskLayout(const Settings &settings)
{
    RiskLayout l;
    l.tileLeft = setting(settings, "HJ_FXT_TH_LEFT");
    l.tileTop = setting(settings, "HJ_FXT_TH_TOP1");
    l.rowGap = setting(settings, "HJ_FXT_TH_HJ");
    l.colGap = setting(settings, "HJ_FXT_TH_LJ");
    // Negative counts clamp to 0, so capacity() is never negative.
    l.rows = qMax(0, setting(settings, "HJ_FXT_TH_H"));
    l.cols = qMax(0, setting(settings, "HJ_FXT_TH_L"));
    l.width = setting(settings, "HJ_FXT_TH_K");
    l.height = setting(settings, "HJ_FXT_TH_G");
    return l;
}

QList<RoundRow> riskRounds(QSqlDatabase db, bool *ok) { return roundsOfCategory(db, RoundCategory::Risk, ok); }

QList<RiskBand> readRiskBands(QSqlDatabase db, int capacity, bool *ok)
{
    bool done = false;
    QList<RiskBand> bands;
    const QList<RoundRow> rounds = riskRounds(db, &done);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // done starts from the round query's result; a failed prepare or any failed exec below clears
    // it, while the loop still appends one band per round.
    done
        = done && q.prepare(QStringLiteral("SELECT stno, haveselect FROM question WHERE tx = ? AND stno <> ? ORDER BY stno, id"));
    for (const RoundRow &r : rounds) {
        RiskBand band {r, {}};
        q.addBindValue(r.name);
        q.addBindValue(kTitlePageNumber);
        if (q.exec()) {
            // Rows come in stno order with asked questions included, so a hidden tile keeps its
            // place. Reading stops at capacity, and later questions get no tile.
            while (band.tiles.size() < capacity && q.next())
                band.tiles.append({q.value(0).toInt(), q.value(1).toInt() != 0});
            // finish() releases the result set before the next round executes the same prepared
            // query.
            q.finish();
        } else {
            done = false;
        }
        bands << band;
    }
    if (ok)
        *ok = done;
    return bands;
}

QStringList riskLayoutProblems(const RiskLayout &layout, const QList<RoundRow> &rounds)
{
    QStringList problems;
    for (int i = 0; i < rounds.size(); ++i) {
        const QRect b = layout.band(i);
        // Example with the defaults: the band height is 530, so band 0 ends at 680, inside the
        // stage, while band 1 spans 680 to 1210 and is reported because 1210 > 709.
        const int bottom = b.top() + b.height();
        if (bottom > RiskLayout::kStageBottom)
            problems << QStringLiteral("Res.ini [HJ_FXT] risk band %1 (%2) ends at y %3, below %4 where the command bar "
                                       "begins: lower HJ_FXT_TH_TOP1 (%5) or HJ_FXT_TH_H (%6); a band is "
                                       "2 x TOP1 + (H - 1) x (HJ + G) + G = %7 high")
                            .arg(i + 1)
                            .arg(rounds.at(i).name)
                            .arg(bottom)
                            .arg(RiskLayout::kStageBottom)
                            .arg(layout.tileTop)
                            .arg(layout.rows)
                            .arg(b.height());
    }
    return problems;
}

void pickRiskQuestion(const RoundRow &band, int number, stred &round)
{
    round.PickedNumber = QString::number(number);
    round.RoundName = band.name;
    round.Category = roundCategoryText(RoundCategory::Risk);
    round.ScoreRatio = band.ratio;
    round.Points = band.points;
    round.AnswerTime = band.answerTime;
    round.PptFile = band.ppt;
    // This is the same 1000 that chooseRound sets for board categories, not the band's txno.
    round.GroupFilter = QStringLiteral("1000");
}

// FloatingPointShortest gives the fewest digits that read back to the same double, so 1.5 stays
// 1.5 and 2.0 becomes 2.
QString ratioText(double ratio) { return QString::number(ratio, 'g', QLocale::FloatingPointShortest); }

QString riskTileText(const RiskBand &band)
{
    QStringList tiles;
    for (const RiskTile &t : band.tiles)
        tiles << (t.asked ? QStringLiteral("-") : QString::number(t.number));
    return tiles.join(QLatin1Char(' '));
}

QString riskBandLine(const RiskBand &band)
{
    // Example: txno 2, name A, ratio 1.5, and tiles 3 (asked) and 4 give "2\tA\t1.5\t- 4".
    return QString::number(band.round.number) + QLatin1Char('\t') + band.round.name + QLatin1Char('\t')
        + ratioText(band.round.ratio) + QLatin1Char('\t') + riskTileText(band);
}

} // namespace qs
