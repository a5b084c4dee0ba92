/*
 * Sets a round's asked questions back to unasked inside one WriteTransaction. Either one UPDATE
 * covers the whole round, or one prepared UPDATE runs per number and the affected row counts are
 * summed. Any failed step marks the transaction failed; the error and failure kind are then copied
 * out and -1 is returned.
 */
#include "questionreset.h"

#include "core/writetransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

int resetAskedQuestions(QSqlDatabase db, const QString &roundName, const QList<int> &numbers, QString *error,
                        SqliteFailure *failure)
{
    WriteTransaction tx(db);
    int count = 0;
    bool ok = tx.isOpen();
    if (ok) {
        QSqlQuery q(db);
        // An asked question is one whose haveselect is not 0 (NULL counts as
        // never asked).
        if (numbers.isEmpty()) {
            ok = q.prepare(QStringLiteral("UPDATE question SET haveselect = 0 WHERE tx = ? AND haveselect <> 0"));
            q.addBindValue(roundName);
            ok = ok && q.exec();
            count = ok ? q.numRowsAffected() : 0;
        } else {
            ok = q.prepare(QStringLiteral("UPDATE question SET haveselect = 0 WHERE tx = ? AND stno = ? AND haveselect <> 0"));
            // The loop stops at the first failed exec. A repeated number adds 0 the second time,
            // so numbers {3, 3} with question 3 asked returns 1.
            for (qsizetype i = 0; ok && i < numbers.size(); ++i) {
                q.addBindValue(roundName);
                q.addBindValue(numbers.at(i));
                ok = q.exec();
                count += ok ? q.numRowsAffected() : 0;
            }
        }
        if (!ok)
            tx.fail(q.lastError());
    }
    // The count is returned only after the commit succeeds.
    if (ok && tx.commit())
        return count;
    if (error)
        *error = tx.error();
    if (failure)
        *failure = tx.failure();
    return -1;
}

} // namespace qs
