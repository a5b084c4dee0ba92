/*
 * Gives quiz tests a TestHome whose data module is opened under a named connection, plus helpers
 * that insert rounds and questions and read or set a question's haveselect flag. Every helper goes
 * through TestHome's exec or db, so all of them rely on the connection opened in the constructor.
 */
#pragma once
// The tests' program folder (TestHome) with the data module open, and
// helpers that fill the round and question tables, for the quiz tests.
#include "core/testsupport/testhome.h"

namespace qs::test {

class ContestFixture : public TestHome
{
public:
    explicit ContestFixture(const QString &connection = QStringLiteral("quiz-test"))
    {
        // The data module is opened only when ok holds, so the helpers below are only meaningful
        // after a check of ok.
        if (ok)
            open(connection);
    }

    // A round of sttx.
    bool addRound(int txno, const QString &name, int category, const QString &ppt = QString(), double points = 10,
                  const QString &answerTime = QStringLiteral("00:30"), double ratio = 1,
                  const QString &disappear = QStringLiteral("不消失"))
    {
        return exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb, ppt, fz, dtsj, jfb, xs) VALUES (?,?,?,?,?,?,?,?)"),
                    {txno, name, category, ppt, points, answerTime, ratio, disappear});
    }

    // Questions 1..count of a round ("问题 n", answer "答案 n").
    bool addQuestions(const QString &round, int count, int group = 0, int firstNumber = 1)
    {
        // Numbers run from firstNumber to firstNumber + count - 1, so count 3 from 5 inserts 5, 6
        // and 7. A count of 0 inserts nothing and returns true. The first failed insert stops the
        // loop and leaves the earlier rows in place.
        for (int n = firstNumber; n < firstNumber + count; ++n)
            if (!addQuestion(round, n, group))
                return false;
        return true;
    }

    bool addQuestion(const QString &round, int number, int group = 0, const QString &answer = QString(),
                     const QString &mediaFile = QString(), const QString &mediaKind = QStringLiteral("0"))
    {
        // A null answer becomes "答案 n", while an empty but non-null answer is stored as given.
        // haveselect always starts at 0, mediaKind goes to tss and mediaFile goes to wenjian.
        return exec(QStringLiteral("INSERT INTO question (tx, stno, xz, type, question, answer, haveselect, tss, wenjian) "
                                   "VALUES (?,?,?,?,?,?,0,?,?)"),
                    {round, number, group, QStringLiteral("单选题"), QStringLiteral("问题 %1").arg(number),
                     answer.isNull() ? QStringLiteral("答案 %1").arg(number) : answer, mediaKind, mediaFile});
    }

    bool markAsked(const QString &round, int number)
    {
        return exec(QStringLiteral("UPDATE question SET haveselect = 1 WHERE tx = ? AND stno = ?"), {round, number});
    }

    int asked(const QString &round, int number)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("SELECT haveselect FROM question WHERE tx = ? AND stno = ?"));
        q.addBindValue(round);
        q.addBindValue(number);
        // Returns haveselect of the first matching row, or -1 when the query fails or no row
        // matches.
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
};

} // namespace qs::test
