// Scoring and voting items on a real contest database, and the option text
// they are stored in: quoted where needed, plain otherwise, read back
// unchanged by the voting screens' reader too.
#include "backoffice/rounditems.h"
#include "core/commatext.h"
#include "core/testsupport/testhome.h"
#include "voting/logic/voteitem.h"

#include <QTest>

using namespace qs;

// Each test function gets a fresh contest home with one round for scoring items and one for voting
// items, removed again in cleanup.
class TestRoundItems : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestHome> m_home;

    QSqlDatabase db() const { return m_home->db(); }

private slots:
    void init()
    {
        m_home = std::make_unique<test::TestHome>(test::TestHome::Rows::Shipped);
        m_home->open();
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (1, '评分题', 6), (2, '表决题', 7)")));
    }
    void cleanup() { m_home.reset(); }

    // Each row pairs an option list with its stored text. Entries holding a blank, a comma or a
    // quote are quoted, with inner quotes doubled; others stay plain. An empty list is an empty
    // text, and an empty entry is an empty span between commas.
    void commaText_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringList {"甲", "乙", "丙"} << QStringLiteral("甲,乙,丙");
        QTest::newRow("none") << QStringList {} << QString();
        // Only the first entry holds a blank, so only it is quoted; "B.反对" stays plain.
        QTest::newRow("blank") << QStringList {"A. 赞成", "B.反对"} << QStringLiteral("\"A. 赞成\",B.反对");
        QTest::newRow("comma") << QStringList {"1,000", "x"} << QStringLiteral("\"1,000\",x");
        // Each inner quote is doubled, and the whole entry is wrapped in one pair of quotes.
        QTest::newRow("quote") << QStringList {"say \"hi\""} << QStringLiteral("\"say \"\"hi\"\"\"");
        QTest::newRow("empty entry") << QStringList {"a", "", "b"} << QStringLiteral("a,,b");
    }
    // Checks both directions, then the voting screens' reader on the same text, which must give
    // the list without empty entries: "a,,b" gives {"a", "b"}.
    void commaText()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, text);
        QCOMPARE(joinCommaText(entries), text);
        QCOMPARE(splitCommaText(text), entries);
        // The voting screens read the same options, empty ones dropped.
        QStringList shown = entries;
        // removeAll with an empty QString drops every empty entry, matching what voteOptions
        // leaves out.
        shown.removeAll(QString());
        QCOMPARE(voteOptions(text), shown);
    }

    // Texts written by hand: blanks around entries are trimmed; an unclosed
    // quote keeps the rest as one entry.
    void commaTextByHand()
    {
        // Blanks around entries are trimmed, but a blank inside an unquoted entry stays, as the
        // third check shows.
        QCOMPARE(splitCommaText(QStringLiteral(" 甲 , 乙 ")), (QStringList {"甲", "乙"}));
        // With no closing quote, the rest of the text, comma included, is one entry.
        QCOMPARE(splitCommaText(QStringLiteral("\"A, B")), (QStringList {"A, B"}));
        QCOMPARE(splitCommaText(QStringLiteral("A. 赞成,B")), (QStringList {"A. 赞成", "B"}));
    }

    // Numbers proposed after the last item; the scored contestant is any
    // text; modify and delete hit the right row; clear takes one round.
    void scoringItems()
    {
        // A store bound to scoring items. proposedNumber on an empty list gives "1".
        const RoundItemStore store(db(), ItemKind::Scoring);
        QCOMPARE(RoundItemStore::proposedNumber(store.items(QStringLiteral("评分题"))), QStringLiteral("1"));
        RoundItem item;
        item.round = QStringLiteral("评分题");
        item.number = QStringLiteral("1");
        // The target starts as the text "1" and is later changed to a team name; add and modify
        // accept either.
        item.target = QStringLiteral("1");
        // The document is stored as bytes and read back below as the same UTF-8 text.
        item.document = QStringLiteral("<p>甲队 情景剧</p>").toUtf8();
        QString message;
        QVERIFY(store.add(item, &message));
        item.number = QStringLiteral("5");
        // The same item under number 5 is accepted, so numbers 1 and 5 exist.
        QVERIFY(store.add(item, &message));
        item.number = QStringLiteral("x");
        // A number with a non-digit is refused with kDigitsOnly, and the list below still holds 2
        // items.
        QVERIFY(!store.add(item, &message));
        QCOMPARE(message, itemmessages::kDigitsOnly);

        QList<RoundItem> list = store.items(QStringLiteral("评分题"));
        QCOMPARE(list.size(), 2);
        // The last item is number 5, so 6 is proposed.
        QCOMPARE(RoundItemStore::proposedNumber(list), QStringLiteral("6"));
        QCOMPARE(QString::fromUtf8(list[0].document), QStringLiteral("<p>甲队 情景剧</p>"));
        list[0].target = QStringLiteral("乙队");
        QVERIFY(store.modify(list[0], &message));
        QCOMPARE(store.items(QStringLiteral("评分题")).constFirst().target, QStringLiteral("乙队"));
        QVERIFY(store.remove(list[1].rowid));
        QCOMPARE(store.items(QStringLiteral("评分题")).size(), 1);
        // Clearing the voting round through the scoring store deletes nothing and returns 0.
        QCOMPARE(store.clear(QStringLiteral("表决题")), 0);
        QCOMPARE(store.clear(QStringLiteral("评分题")), 1);
    }

    // Single and multiple choice, the range, "总分" on add and the item's
    // own scoring mode kept on modify; options survive a round trip.
    void votingItems()
    {
        const RoundItemStore store(db(), ItemKind::Voting);
        RoundItem item;
        item.round = QStringLiteral("表决题");
        // The first voting item takes the proposed number "1", and its target is that same number.
        item.number = RoundItemStore::proposedNumber(store.items(item.round));
        item.target = item.number;
        item.options = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
        QString message;
        QVERIFY(store.add(item, &message));
        item.number = QStringLiteral("2");
        item.multiple = true;
        item.options = {QStringLiteral("A. 赞成"), QStringLiteral("B. 反对")};
        item.rangeLow = QStringLiteral("3");
        // A low end above the high end is refused with kRangeInvalid; after lowering it to 1, the
        // same item is accepted.
        item.rangeHigh = QStringLiteral("2");
        QVERIFY(!store.add(item, &message));
        QCOMPARE(message, itemmessages::kRangeInvalid);
        item.rangeLow = QStringLiteral("1");
        QVERIFY(store.add(item, &message));
        item.number = QStringLiteral("3");
        item.options.clear();
        // A third item with no options; its TP_SZ is read back as an empty text.
        QVERIFY(store.add(item, &message));

        QSqlQuery q(db());
        // The raw columns are read in BH order, one row per added item.
        QVERIFY(q.exec(QStringLiteral("SELECT TP_SZ, TP_LX, JF_FS, MAX_S, XXS FROM TP_XM ORDER BY BH")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("甲,乙,丙"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("投票表决"));
        // JF_FS is "总分" after add although the item's scoring was never set. The single-choice
        // item also stores MAX_S 1 and XXS 4.
        QCOMPARE(q.value(2).toString(), QStringLiteral("总分"));
        QCOMPARE(q.value(3).toInt(), 1);
        QCOMPARE(q.value(4).toInt(), 4);
        QVERIFY(q.next());
        // The multiple-choice item is stored with a TP_LX different from the single-choice one.
        QCOMPARE(q.value(1).toString(), QStringLiteral("差额投票"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString());
        // finish releases the query's result before the store writes to the same table again.
        q.finish();

        QList<RoundItem> list = store.items(QStringLiteral("表决题"));
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[1].options, (QStringList {"A. 赞成", "B. 反对"}));
        list[1].scoring = QStringLiteral("平均分");
        // modify keeps the item's own scoring, "平均分", instead of setting "总分" again, and it keeps
        // both options and the multiple flag.
        QVERIFY(store.modify(list[1], &message));
        list = store.items(QStringLiteral("表决题"));
        QCOMPARE(list[1].options, (QStringList {"A. 赞成", "B. 反对"}));
        QCOMPARE(list[1].scoring, QStringLiteral("平均分"));
        QVERIFY(list[1].multiple);
        // The stage reads the same options.
        const std::optional<VoteItem> staged = loadVoteItem(db(), QStringLiteral("表决题"), 2);
        QVERIFY(staged);
        QCOMPARE(staged->options, (QStringList {"A. 赞成", "B. 反对"}));
    }
};

// The tests need no GUI application object.
QTEST_GUILESS_MAIN(TestRoundItems)
#include "tst_rounditems.moc"
