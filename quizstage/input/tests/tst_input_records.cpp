// UDP handset datagrams and keypad library records.
#include "input/keypadrecords.h"
#include "input/serialframes.h"
#include "input/udpdatagrams.h"

#include <QtTest>
#include <cstring>

using namespace qs;

namespace {
// Turns a spaced hex string into bytes. A malformed test string stops the run with qFatal instead
// of giving the parser garbage.
QByteArray hex(const QString &text)
{
    QByteArray out;
    if (!parseHexBytes(text, out))
        qFatal("bad hex in test: %s", qPrintable(text));
    return out;
}

// A record as the library delivers it: cleared to `size`, header filled.
QByteArray received(int recordClass, int command, int tid, int size)
{
    // The buffer is zero-filled, so every field after the header reads as 0 or empty unless a test
    // sets it.
    QByteArray r(size, '\0');
    // The size field holds the record length itself.
    const int32_t fields[] = {size};
    std::memcpy(r.data(), fields, 4);
    // Copies 16 bytes from a 15-character literal, so the magic ends in its terminating NUL.
    std::memcpy(r.data() + 4, "KTQProtocolOBJ0", 16);
    // The valid flag sits at offset 20, then class at 24, command at 28 and handset at 32, each a
    // host-order 32-bit integer. Record fields start at 36.
    const int32_t valid = 1;
    std::memcpy(r.data() + 20, &valid, 4);
    std::memcpy(r.data() + 24, &recordClass, 4);
    std::memcpy(r.data() + 28, &command, 4);
    std::memcpy(r.data() + 32, &tid, 4);
    return r;
}
// put and get go through memcpy, so odd offsets such as 41 or 46 need no alignment, and values
// keep host byte order.
template <typename T> void put(QByteArray &r, int offset, T value) { std::memcpy(r.data() + offset, &value, sizeof value); }
template <typename T> T get(const QByteArray &r, int offset)
{
    T value;
    std::memcpy(&value, r.constData() + offset, sizeof value);
    return value;
}
} // namespace

// Checks the UDP datagram parsers and builders, and the keypad library's fixed-layout records,
// which received() builds by hand here.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void judgeDatagram_data();
    void judgeDatagram();
    void audienceDatagram_data();
    void audienceDatagram();
    void keypadRecordParsing();
    void keypadRecordBounds_data();
    void keypadRecordBounds();
    void sentKeypadRecords();
};

void TestRecords::judgeDatagram_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("keypad");
    QTest::addColumn<QString>("text");

    // A datagram starts AA BB, then a kind byte. For digits, the keypad id follows as two bytes
    // with the low byte first (02 01 is 0x0102), then a count and that many key codes.
    QTest::newRow("digits 9.5 from keypad 0x0102") << "AA BB 04 02 01 03 10 11 0A" << true << 4 << 0x0102 << "9.5";
    QTest::newRow("announce") << "AA BB 01 07 00 00" << true << 1 << 7 << "";
    // A link-on datagram is complete with the header and kind alone, so the id reads as 0.
    QTest::newRow("link on, 3 bytes") << "AA BB 02" << true << 2 << 0 << "";
    QTest::newRow("link off") << "AA BB 03 00 00 00" << true << 3 << 0 << "";
    QTest::newRow("unknown codes add nothing") << "AA BB 04 01 00 03 02 63 0C" << true << 4 << 1 << "10";
    // Count 1 takes one code, and the two FF bytes after it are not read.
    QTest::newRow("trailing bytes ignored") << "AA BB 04 01 00 01 0C FF FF" << true << 4 << 1 << "0";
    QTest::newRow("2 bytes") << "AA BB" << false << 0 << 0 << "";
    QTest::newRow("wrong header") << "AA BC 04 01 00 01 0C" << false << 0 << 0 << "";
    QTest::newRow("digits without id") << "AA BB 04 01" << false << 0 << 0 << "";
    QTest::newRow("digits without count") << "AA BB 04 01 00" << false << 0 << 0 << "";
    // Count 3 with only two codes behind it is rejected rather than read past the end.
    QTest::newRow("digits shorter than count") << "AA BB 04 01 00 03 02 09" << false << 0 << 0 << "";
    QTest::newRow("announce without id") << "AA BB 01 07" << false << 0 << 0 << "";
}

void TestRecords::judgeDatagram()
{
    QFETCH(QString, bytes);
    QFETCH(bool, taken);
    QFETCH(int, kind);
    QFETCH(int, keypad);
    QFETCH(QString, text);
    const std::optional<JudgeDatagram> d = parseJudgeDatagram(hex(bytes));
    QCOMPARE(d.has_value(), taken);
    if (!d)
        return;
    QCOMPARE(d->kind, kind);
    QCOMPARE(d->keypadId, keypad);
    QCOMPARE(d->keyText(), text);

    // What the simulator sends parses back to the same.
    if (kind == JudgeDatagram::Digits) {
        QByteArray codes;
        QVERIFY(judgeKeysForText(text, codes));
        // qs:: is needed because this slot's own name hides the free function judgeDatagram.
        const auto again = parseJudgeDatagram(qs::judgeDatagram(kind, keypad, codes));
        QVERIFY(again);
        QCOMPARE(again->keyText(), text);
        QCOMPARE(again->keypadId, keypad);
    }
}

void TestRecords::audienceDatagram_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("keypad");
    QTest::addColumn<QString>("letters");
    // Exactly four bytes: a three-byte id with the high byte first, then a choice byte whose bits
    // 0 to 3 stand for A to D. So 05 is A and C, and 0F is all four.
    QTest::newRow("A and C, id 3 bytes MSB first") << "01 02 03 05" << true << 0x010203 << "AC";
    QTest::newRow("all four") << "00 00 65 0F" << true << 101 << "ABCD";
    QTest::newRow("no choice") << "00 00 01 00" << true << 1 << "";
    // F2 keeps only its low nibble, 2, which is B.
    QTest::newRow("high bits ignored") << "00 00 01 F2" << true << 1 << "B";
    QTest::newRow("3 bytes") << "00 00 01" << false << 0 << "";
    QTest::newRow("5 bytes") << "00 00 01 01 00" << false << 0 << "";
}

void TestRecords::audienceDatagram()
{
    QFETCH(QString, bytes);
    QFETCH(bool, taken);
    QFETCH(int, keypad);
    QFETCH(QString, letters);
    const std::optional<AudienceDatagram> d = parseAudienceDatagram(hex(bytes));
    QCOMPARE(d.has_value(), taken);
    if (!d)
        return;
    QCOMPARE(d->keypadId, keypad);
    QCOMPARE(d->letters(), letters);
    quint8 choices = 0;
    QVERIFY(choicesFromLetters(letters, choices));
    // The datagram built from the letters must match the one built from the parsed choices masked
    // to the low nibble, so ignored high bits cannot spoil the comparison. qs:: is needed again
    // because the slot name hides the function.
    QCOMPARE(hexBytes(qs::audienceDatagram(keypad, choices)), hexBytes(qs::audienceDatagram(d->keypadId, d->choices & 0x0F)));
}

void TestRecords::keypadRecordParsing()
{
    // A score record, class 35 with command '1', is 40 bytes with its float at 36.
    QByteArray score = received(35, '1', 3, 40);
    put<float>(score, 36, 9.5f);
    auto e = parseKeypadRecord(score);
    QVERIFY(e);
    QCOMPARE(e->kind, KeypadEvent::Kind::Score);
    QCOMPARE(e->handset, 3);
    QCOMPARE(e->value, 9.5f);

    // An answer record holds its letters from byte 36 and a letter count at 46, 50 bytes in all.
    QByteArray answer = received(35, '5', 12, 50);
    std::memcpy(answer.data() + 36, "AC", 2);
    put<int32_t>(answer, 46, 2);
    e = parseKeypadRecord(answer);
    QVERIFY(e);
    QCOMPARE(e->kind, KeypadEvent::Kind::Answer);
    QCOMPARE(e->text, QString("AC"));
    // A count beyond the letter field is held to it.
    put<int32_t>(answer, 46, 1000);
    QCOMPARE(parseKeypadRecord(answer)->text, QString("AC"));
    put<int32_t>(answer, 46, -3);
    QCOMPARE(parseKeypadRecord(answer)->text, QString());

    // A buzz is the 36-byte header alone.
    e = parseKeypadRecord(received(35, '7', 12, 36));
    QVERIFY(e);
    QCOMPARE(e->kind, KeypadEvent::Kind::Buzz);
    QCOMPARE(e->handset, 12);

    // A number acknowledgment: byte 36 is '1' when the number was taken, and the float value sits
    // at 41, 45 bytes in all.
    QByteArray ack = received(35, '8', 4, 45);
    ack[36] = '1';
    put<float>(ack, 41, 2.5f);
    e = parseKeypadRecord(ack);
    QVERIFY(e);
    QCOMPARE(e->kind, KeypadEvent::Kind::NumberAck);
    QVERIFY(e->took);
    QCOMPARE(e->value, 2.5f);

    // A query reply's four characters start at 37, one byte past the start of the fields.
    QByteArray reply = received(35, '>', 4, 42);
    std::memcpy(reply.data() + 37, "0123", 4);
    e = parseKeypadRecord(reply);
    QVERIFY(e);
    QCOMPARE(e->kind, KeypadEvent::Kind::QueryReply);
    QCOMPARE(e->text, QString("0123"));

    // Class 38 with command '1' is a range status, an int at 36, 40 bytes in all.
    QByteArray status = received(38, '1', 201, 40);
    put<int32_t>(status, 36, 1);
    e = parseKeypadRecord(status);
    QVERIFY(e);
    QCOMPARE(e->kind, KeypadEvent::Kind::RangeStatus);
    QCOMPARE(e->status, 1);
    QCOMPARE(e->handset, 201);

    // Votes, elections and unknown classes are read but ignored.
    e = parseKeypadRecord(received(35, '2', 1, 47));
    QVERIFY(e);
    QCOMPARE(e->kind, KeypadEvent::Kind::Other);
    // '&' '3' records leave Size empty and span 436 bytes.
    e = parseKeypadRecord(received(38, '3', 1, 436));
    QVERIFY(e);
    QCOMPARE(e->kind, KeypadEvent::Kind::Other);
    QByteArray noSize = received(38, '3', 1, 436);
    put<int32_t>(noSize, 0, 0);
    // With its size field 0, the '&' '3' record still copies 436 bytes, while the answer record
    // copies the 50 its size field claims.
    QCOMPARE(keypadRecordCopySize(noSize.constData()), 436);
    QCOMPARE(keypadRecordCopySize(answer.constData()), 50);
}

void TestRecords::keypadRecordBounds_data()
{
    QTest::addColumn<QByteArray>("record");
    // Each row stops short of a field the parser would read, so every row must be rejected.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header cut") << received(35, '7', 1, 36).left(35);
    QTest::newRow("score without value") << received(35, '1', 1, 40).left(39);
    QTest::newRow("answer without count") << received(35, '5', 1, 50).left(49);
    QTest::newRow("ack without value") << received(35, '8', 1, 45).left(44);
    QTest::newRow("reply cut") << received(35, '>', 1, 42).left(40);
    QTest::newRow("status cut") << received(38, '1', 1, 40).left(38);
    QByteArray liar = received(35, '7', 1, 36);
    // The size field claims 400 bytes while only 36 exist.
    put<int32_t>(liar, 0, 400);
    QTest::newRow("size claims more than the buffer") << liar;
}

void TestRecords::keypadRecordBounds()
{
    QFETCH(QByteArray, record);
    QVERIFY(!parseKeypadRecord(record));
}

void TestRecords::sentKeypadRecords()
{
    // Sent records fill the same header as received ones. The number record is 45 bytes with
    // command 56, the character '8'.
    const QByteArray number = keypadNumberRecord(7, 42);
    QCOMPARE(number.size(), 45);
    QCOMPARE(get<int32_t>(number, 0), 45);
    // The sent magic ends in '0', where the records built by received() end in NUL.
    QCOMPARE(number.mid(4, 16), QByteArray("KTQProtocolOBJ00"));
    QCOMPARE(get<int32_t>(number, 24), 35);
    QCOMPARE(get<int32_t>(number, 28), 56);
    QCOMPARE(get<int32_t>(number, 32), 7);
    QCOMPARE(number.mid(36, 4), QByteArray("0042"));
    // The text is four zero-padded digits: 12345 is held to 9999 with byte 40 left NUL, and -4
    // becomes 0000.
    QCOMPARE(keypadNumberRecord(1, 9999).mid(36, 4), QByteArray("9999"));
    QCOMPARE(keypadNumberRecord(1, 12345).mid(36, 5), QByteArray("9999\0", 5));
    QCOMPARE(keypadNumberRecord(1, -4).mid(36, 4), QByteArray("0000"));

    // Accept and reject differ only in command, 59 (';') and 60 ('<'). Both are 41 bytes with '1'
    // at 36 and the int 3 at 37.
    for (const auto &[record, command] : {std::pair {keypadAcceptRecord(9), 59}, std::pair {keypadRejectRecord(9), 60}}) {
        QCOMPARE(record.size(), 41);
        QCOMPARE(get<int32_t>(record, 0), 41);
        QCOMPARE(get<int32_t>(record, 28), command);
        QCOMPARE(record[36], '1');
        QCOMPARE(get<int32_t>(record, 37), 3);
    }

    // The query record is 42 bytes, with command 62 ('>') and '1' at 36.
    const QByteArray query = keypadQueryRecord(5);
    QCOMPARE(query.size(), 42);
    QCOMPARE(get<int32_t>(query, 0), 42);
    QCOMPARE(get<int32_t>(query, 28), 62);
    QCOMPARE(query[36], '1');
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_input_records.moc"
