// Chinese line breaking: where a line may end, lines of a measured width,
// and the word joiners that carry the rule into a text layout.
#include "core/linebreak.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using namespace qs;

namespace {
// One unit per character; the word joiner takes no room.
int unitWidth(QStringView s) { return int(s.size() - s.count(QChar(kWordJoiner))); }
} // namespace

// Checks breakLines with a width counted by unitWidth, the joiners bindPunctuation inserts into
// plain text, and the same rule kept by a real QTextLayout.
class TstCoreLineBreak : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void joiners_data();
    void joiners();
    void layoutKeepsPunctuation();
};

void TstCoreLineBreak::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("expected");

    // clang-format off
    QTest::newRow("fits on one line") << "下列哪一项" << 8 << QStringList {"下列哪一项"};
    QTest::newRow("chinese breaks anywhere") << "一二三四五六七" << 3 << QStringList {"一二三", "四五六", "七"};
    QTest::newRow("comma never starts a line") << "一二三，四五" << 3 << QStringList {"一二", "三，四", "五"};
    QTest::newRow("full stop never starts a line") << "甲乙丙。丁" << 3 << QStringList {"甲乙", "丙。丁"};
    QTest::newRow("closing bracket and quote") << "甲乙丙）”丁" << 4 << QStringList {"甲乙", "丙）”丁"};
    QTest::newRow("opening bracket never ends a line") << "甲乙（丙丁）" << 3 << QStringList {"甲乙", "（丙", "丁）"};
    QTest::newRow("opening quote never ends a line") << "他说“好”吗" << 3 << QStringList {"他说", "“好”", "吗"};
    QTest::newRow("book title marks") << "读了《红楼梦》吗？" << 4 << QStringList {"读了《红", "楼梦》", "吗？"};
    QTest::newRow("question and exclamation") << "是谁？！" << 3 << QStringList {"是", "谁？！"};
    // The two ellipsis characters cannot be split or start a line, so 乙 moves down with them.
    QTest::newRow("ellipsis stays whole") << "甲乙……" << 3 << QStringList {"甲", "乙……"};
    QTest::newRow("latin word stays whole") << "选择Python语言" << 6 << QStringList {"选择", "Python", "语言"};
    QTest::newRow("number stays whole") << "共1024个" << 4 << QStringList {"共", "1024", "个"};
    QTest::newRow("empty brackets stay together") << "每年的（ ）。" << 5 << QStringList {"每年的", "（ ）。"};
    // A space at a break point is dropped rather than carried to the next line.
    QTest::newRow("spaces end a line and are dropped") << "ab cd ef" << 5 << QStringList {"ab cd", "ef"};
    QTest::newRow("line feed ends a line") << "甲\n乙丙" << 5 << QStringList {"甲", "乙丙"};
    // When no break point is allowed, the line is cut at the width, so every line still fits.
    QTest::newRow("no place to break: cut when full") << "（（（（（" << 2 << QStringList {"（（", "（（", "（"};
    QTest::newRow("answer options") << "A．北京 B．上海" << 5 << QStringList {"A．北京", "B．上海"};
    // clang-format on
}

void TstCoreLineBreak::lines()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, expected);
    // breakLines measures through the function it is given, here unitWidth.
    const QStringList lines = breakLines(text, width, unitWidth);
    QCOMPARE(lines, expected);
    for (const QString &line : lines) {
        // Every line fits within the width, including lines from forced cuts.
        QVERIFY(unitWidth(line) <= width);
        if (line.size() > 1) {
            // A line may begin with a closing mark, or end with an opening mark, only if it is
            // made of that mark alone, as with the forced cut of opening brackets.
            QVERIFY2(!isClosingPunctuation(line.front()) || line.count(line.front()) == line.size(), qPrintable(line));
            QVERIFY2(!isOpeningPunctuation(line.back()) || line.count(line.back()) == line.size(), qPrintable(line));
        }
    }
}

// In bound, "|" stands for a word joiner and "_" for a no-break space, so the expected output can
// be written in plain characters.
void TstCoreLineBreak::joiners_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bound"); // "|" marks a word joiner, "_" a no-break space

    // clang-format off
    QTest::newRow("plain chinese: none") << "一二三" << "一二三";
    QTest::newRow("closing punctuation") << "一二，三。" << "一二|，三|。";
    QTest::newRow("brackets") << "甲（乙）丙" << "甲（|乙|）丙";
    QTest::newRow("quotes") << "说“好”" << "说“|好|”";
    QTest::newRow("a run of closing marks") << "乙）”。" << "乙|）|”|。";
    QTest::newRow("line ends untouched") << "甲，\n（乙" << "甲|，\n（|乙";
    // Spaces inside brackets become no-break spaces, so empty brackets move as one unit.
    QTest::newRow("spaces inside brackets") << "的（  ）。" << "的（__）|。";
    QTest::newRow("space before a comma") << "甲 ，乙" << "甲_，乙";
    QTest::newRow("ideographic space") << "（\u3000）" << "（___）";
    QTest::newRow("spaces between words untouched") << "A. 北京 B. 上海" << "A|. 北京 B|. 上海";
    QTest::newRow("joiner already there") << "甲\u2060，" << "甲|，";
    // clang-format on
}

void TstCoreLineBreak::joiners()
{
    QFETCH(QString, text);
    QFETCH(QString, bound);
    // A joiner already in the text is first turned into "|", so the input below holds exactly one
    // joiner there.
    text.replace(QStringLiteral("\u2060"), QStringLiteral("|"));
    const QString input = QString(text).replace(QLatin1Char('|'), QChar(kWordJoiner));
    // Joiners and U+00A0 in the output are mapped back to "|" and "_" before the comparison.
    QCOMPARE(bindPunctuation(input).replace(QChar(kWordJoiner), QLatin1Char('|')).replace(QChar(0xA0), QLatin1Char('_')), bound);
}

// A real text layout of a bound text ends no line with an opening mark and
// starts none with a closing one, whatever the width.
void TstCoreLineBreak::layoutKeepsPunctuation()
{
    const QString text = QStringLiteral(
        "全国消防日是每年的（ ）。下列哪一位诗人被称为“诗圣”？（单选）请在“杜甫、李白、白居易”中选择，并说明理由。"
        "《春望》的作者是谁？答案：杜甫。");
    const QString bound = bindPunctuation(text);
    QFont font;
    font.setPixelSize(20);
    // Widths 100 to 394 pixels in steps of 7, 43 layouts in all.
    for (int width = 100; width <= 400; width += 7) { // wider than any unbreakable run
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setPlainText(bound);
        doc.setTextWidth(width);
        (void)doc.size(); // lays the document out
        // Plain text without a line feed makes a single block, whose layout holds every line.
        QTextLayout *layout = doc.begin().layout();
        QVERIFY(layout->lineCount() > 0);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Each line's text is taken from bound by its range, then joiners and no-break spaces
            // are removed before the check.
            QString s = bound.mid(line.textStart(), line.textLength());
            s.remove(QChar(kWordJoiner));
            s.replace(QChar(0xA0), QLatin1Char(' '));
            s = s.trimmed();
            // A line holding nothing but spaces or joiners has no mark to check.
            if (s.isEmpty())
                continue;
            // The first line is exempt from the closing-mark check and the last line from the
            // opening-mark check.
            QVERIFY2(i == 0 || !isClosingPunctuation(s.front()), qPrintable(QStringLiteral("%1: %2").arg(width).arg(s)));
            QVERIFY2(i == layout->lineCount() - 1 || !isOpeningPunctuation(s.back()),
                     qPrintable(QStringLiteral("%1: %2").arg(width).arg(s)));
        }
    }
}

// QTEST_MAIN provides the application object that QFont and text layout need.
QTEST_MAIN(TstCoreLineBreak)
#include "tst_core_linebreak.moc"
