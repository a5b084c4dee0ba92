#include "questionreset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

int resetAskedQuestions(QSqlDatabase db, const QString &roundName, const QList<int> &numbers, QString *error)
{
    auto fail = [&](const QSqlError &e) {
        if (error)
            *error = e.text();
        return -1;
    };
    if (!db.transaction())
        return fail(db.lastError());
    int count = 0;
    QSqlQuery q(db);
    // An asked question is one whose haveselect is not 0 (NULL counts as
    // never asked).
    if (numbers.isEmpty()) {
        q.prepare(QStringLiteral("UPDATE question SET haveselect = 0 WHERE tx = ? AND haveselect <> 0"));
        q.addBindValue(roundName);
        if (!q.exec()) {
            const QSqlError e = q.lastError();
            db.rollback();
            return fail(e);
        }
        count = q.numRowsAffected();
    } else {
        q.prepare(QStringLiteral("UPDATE question SET haveselect = 0 WHERE tx = ? AND stno = ? AND haveselect <> 0"));
        for (const int n : numbers) {
            q.addBindValue(roundName);
            q.addBindValue(n);
            if (!q.exec()) {
                const QSqlError e = q.lastError();
                db.rollback();
                return fail(e);
            }
            count += q.numRowsAffected();
        }
    }
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        db.rollback();
        return fail(e);
    }
    return count;
}

} // namespace qs
