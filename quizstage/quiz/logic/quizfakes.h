/*
 * Records each call to the buzzer hardware, the score routines and the group lookup as plain data,
 * so tests of the question logic can check what went out and steer outcomes through public fields.
 * The hardware fake appends one text line per call to log, and take() drains it. The score fake
 * keeps every call and a running total per group. The group list is a fixed list, searched in
 * order.
 */
#pragma once
// Recording stand-ins for the hardware, the score sheet and the group list,
// for tests of the logic and of the screens built on it.
#include "quizports.h"

#include <QMap>
#include <QStringList>

namespace qs {

class RecordingBuzzHardware : public BuzzHardware
{
public:
    bool sendDisplayFrame(int unit, int value) override
    {
        log << QStringLiteral("display %1 %2").arg(unit).arg(value);
        // Returning serialOpen lets a test make display frames report that nothing was written.
        return serialOpen;
    }
    void sendResetFrame(BuzzerResetFrame frame) override
    {
        log << (frame == BuzzerResetFrame::Ktb40 ? QStringLiteral("reset ktb40") : QStringLiteral("reset ktb50"));
    }
    void sendKeypadNumber(int unit, int value) override { log << QStringLiteral("keypad %1 %2").arg(unit).arg(value); }
    void sendKeypadAccepted(int unit) override { log << QStringLiteral("accepted %1").arg(unit); }
    void sendKeypadRejected(int unit) override { log << QStringLiteral("rejected %1").arg(unit); }

    QStringList take()
    {
        QStringList out = log;
        log.clear();
        return out;
    }

    QStringList log;
    bool serialOpen = true;
};

class RecordingScoreRecorder : public ScoreRecorder
{
public:
    struct Call
    {
        int group;
        QString roundName;
        int category;
        bool subtract;
        double amount;
    };

    bool addRoundScore(int group, const QString &roundName, int category, bool subtract, double amount) override
    {
        calls.push_back({group, roundName, category, subtract, amount});
        // The call is logged even when failing, but the total moves only on success, so groupScore
        // keeps the earlier total after a failed add.
        if (failing)
            return false;
        totals[group] += subtract ? -amount : amount;
        return true;
    }
    // QMap::value gives 0 for a group that was never recorded.
    double groupScore(int group) const override { return totals.value(group); }
    // cause is reported only while failing is set.
    QString failureCause() const override { return failing ? cause : QString(); }

    QList<Call> calls;
    QMap<int, double> totals;
    bool failing = false;
    QString cause = QStringLiteral("数据库被占用");
};

class FixedGroupDirectory : public GroupDirectory
{
public:
    FixedGroupDirectory() = default;
    explicit FixedGroupDirectory(QList<GroupEntry> entries)
        : list(std::move(entries))
    {
    }
    // Groups 1..count with handsets 100 + number.
    static FixedGroupDirectory numbered(int count, int handsetBase = 100)
    {
        FixedGroupDirectory d;
        // Example: numbered(3) gives groups 1, 2 and 3 with handsets 101, 102 and 103.
        for (int i = 1; i <= count; ++i)
            d.list.push_back({i, handsetBase + i});
        return d;
    }

    QList<GroupEntry> groups() const override { return list; }
    std::optional<GroupEntry> groupOfHandset(int handsetId) const override
    {
        // A group without a handset never matches, and the first match in list order wins.
        for (const GroupEntry &g : list)
            if (g.handsetId && *g.handsetId == handsetId)
                return g;
        return std::nullopt;
    }
    std::optional<GroupEntry> group(int number) const override
    {
        for (const GroupEntry &g : list)
            if (g.number == number)
                return g;
        return std::nullopt;
    }

    QList<GroupEntry> list;
};

} // namespace qs
