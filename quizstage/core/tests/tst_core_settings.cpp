// The settings file: numbers and colours, GBK text, key kinds, whole-file
// writes that fail, and the program folder's path resolution.
#include "core/ansi.h"
#include "core/inifile.h"
#include "core/numbers.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/settingscheck.h"
#include "core/settingsdefaults.h"
#include "core/testsupport/filesizelimit.h"
#include "core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;

// Each test works in its own subfolder of one temporary directory, named after the test or its
// data tag, so rows never see each other's files.
class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Shared by every test; as a QTemporaryDir it is removed with the test object.
    QTemporaryDir m_tmp;

    // A file that cannot be opened reads as an empty array.
    static QByteArray readBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Creates any missing parent folders first, so a fresh root can take Res/other/Res.ini at
    // once. A failing QVERIFY here marks the test failed but returns only from this helper.
    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // Runs before any test; if the temporary directory could not be made, no test runs.
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    // Accepted: surrounding blanks, a leading minus, decimal digits, or "$" with one to eight hex
    // digits. Eight digits with the top bit set give the int with that bit pattern, so $FFFF0000
    // is -65536.
    void strictIntegers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "730" << true << 730;
        QTest::newRow("spaces around") << "  15 " << true << 15;
        QTest::newRow("negative") << "-3" << true << -3;
        QTest::newRow("$ hex") << "$FF" << true << 255;
        QTest::newRow("$ lower case") << "$00fbfb" << true << 0xFBFB;
        QTest::newRow("$ eight digits, high bit") << "$FFFF0000" << true << int(0xFFFF0000u);
        QTest::newRow("trailing letter") << "12a" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blank") << "   " << false << 0;
        QTest::newRow("$ alone") << "$" << false << 0;
        QTest::newRow("$ nine digits") << "$123456789" << false << 0;
        QTest::newRow("$ not hex") << "$12G4" << false << 0;
        QTest::newRow("0x form") << "0x10" << false << 0;
        QTest::newRow("decimal point") << "1.5" << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
        // Ten decimal digits exceed the int range and are refused, not wrapped.
        QTest::newRow("overflow") << "99999999999" << false << 0;
    }
    void strictIntegers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        // The value column is checked only for rows that parse; for the others only the empty
        // optional is checked.
        const auto v = strToIntStrict(text);
        QCOMPARE(v.has_value(), ok);
        QFETCH(int, value);
        if (ok)
            QCOMPARE(*v, value);
    }

    // $00FF0000 reads as blue and $0000FBFB as yellow, so the lowest byte is red and the third
    // byte is blue. A decimal value is the same number, so 64507 is $FBFB.
    void colours_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("color");
        QTest::newRow("$000000F2 is red") << "$000000F2" << QColor(0xF2, 0, 0);
        QTest::newRow("$FFFF0000 is red") << "$FFFF0000" << QColor(0xFF, 0, 0);
        QTest::newRow("$00FF0000 is blue") << "$00FF0000" << QColor(0, 0, 0xFF);
        QTest::newRow("$0000FBFB is yellow") << "$0000FBFB" << QColor(0xFB, 0xFB, 0);
        QTest::newRow("decimal 64507 as $0000FBFB") << "64507" << QColor(0xFB, 0xFB, 0);
        QTest::newRow("decimal 255 is red") << "255" << QColor(0xFF, 0, 0);
    }
    // Through the settings file, as a screen reads a colour key.
    void colours()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, color);
        const QString root = m_tmp.filePath(QStringLiteral("colours"));
        // Written in the ANSI encoding with CRLF line ends; the Settings below finds the file at
        // Res/other/Res.ini under the folder root.
        writeBytes(root + QStringLiteral("/Res/other/Res.ini"),
                   toAnsi(QStringLiteral("[JS_JM]\r\nJS_JM_COLOR=%1\r\n").arg(stored)));
        QCOMPARE(Settings(ProgramFolder(root)).readColor(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_COLOR")), color);
        const QColor c(0x12, 0x34, 0x56);
        // Stored text puts blue first in eight hex digits: red 0x12, green 0x34 and blue 0x56 give
        // "$00563412".
        QCOMPARE(storedColorText(c), QStringLiteral("$00563412"));
        // The stored text parses back through strToIntStrict and colorFromStored to the same
        // colour.
        QCOMPARE(colorFromStored(*strToIntStrict(storedColorText(c))), c);
    }

    // A value that does not convert never ends a show: the key's default is
    // read instead and the caller can learn which key held what.
    void unconvertibleNumberFallsBack()
    {
        const QString root = m_tmp.filePath(QStringLiteral("throws"));
        writeBytes(root + QStringLiteral("/Res/other/Res.ini"),
                   "[JB_QS]\r\nJB_QS_CD_K=12a\r\nJB_QS_CD_COLOR=red\r\nJF_PM_HJF=abc\r\n[Chart_TP]\r\nChart_TP_XX=abc\r\n");
        const Settings settings {ProgramFolder(root)};
        QString problem;
        // With a problem string, readInt still returns the catalogue default, and the string names
        // both the key and the text that failed.
        QCOMPARE(settings.readInt(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_K"), &problem), 40); // the catalogue default
        QVERIFY2(problem.contains(QStringLiteral("JB_QS_CD_K")) && problem.contains(QStringLiteral("12a")), qPrintable(problem));
        // Without a problem string the fallback is the same; only the report is left out.
        QCOMPARE(settings.readInt(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_K")), 40);
        problem.clear();
        // Text that is not a colour reads as black here, and the report quotes it.
        QCOMPARE(settings.readColor(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_COLOR"), &problem), QColor(0, 0, 0));
        QVERIFY(problem.contains(QStringLiteral("red")));
        // This overload takes the fallback from the caller.
        QCOMPARE(settings.readInt(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_K"), 40), 40);
        // Yes/no text that is no number reads as the key's default.
        QVERIFY(settings.readBool(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF")));
        QVERIFY(!settings.readBool(QStringLiteral("Chart_TP"), QStringLiteral("Chart_TP_XX")));
    }

    void oneReadPerSettingsObject()
    {
        // A screen's Settings reads the file once; the next screen's sees what
        // was saved since, and a write through the object shows at once.
        const QString root = m_tmp.filePath(QStringLiteral("once"));
        writeBytes(root + QStringLiteral("/Res/other/Res.ini"), "[QDQ]\r\nQDQ_COM=COM2\r\n");
        const Settings screen {ProgramFolder(root)};
        QCOMPARE(screen.readString(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM")), QStringLiteral("COM2"));
        writeBytes(root + QStringLiteral("/Res/other/Res.ini"), "[QDQ]\r\nQDQ_COM=COM5\r\n");
        // The file now says COM5, but this object still returns what it read before.
        QCOMPARE(screen.readString(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM")), QStringLiteral("COM2"));
        const Settings next {ProgramFolder(root)};
        QCOMPARE(next.readString(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM")), QStringLiteral("COM5"));
        // A write changes both the file and this object's copy, so the next read needs no reload.
        QVERIFY(next.write(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), QStringLiteral("COM7")));
        QCOMPARE(next.readString(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM")), QStringLiteral("COM7"));
    }

    // The utf8 column is the encoding the file must end up in. A folder with no file gets a new
    // file in GBK.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("no file: new GBK file") << QByteArray() << false;
        QTest::newRow("GBK file") << toAnsi(QStringLiteral("; 注释\r\n[JB_QS]\r\nJB_QS_DWBT=应急管理局\r\n")) << false;
        QTest::newRow("UTF-8 file") << QStringLiteral("; 注释\r\n[JB_QS]\r\nJB_QS_DWBT=应急管理局\r\n").toUtf8() << true;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF")
                + QStringLiteral("[JB_QS]\r\nJB_QS_DWBT=应急管理局\r\n").toUtf8()
                                        << true;
    }
    // Writing keeps the file's encoding; Chinese values survive the round trip.
    void encodings()
    {
        QFETCH(QByteArray, original);
        QFETCH(bool, utf8);
        const QString root = m_tmp.filePath(QStringLiteral("enc-%1").arg(QTest::currentDataTag()));
        const Settings settings {ProgramFolder(root)};
        if (!original.isEmpty()) {
            writeBytes(settings.path(), original);
            // The section is asked for in lower case; sections match regardless of case.
            QCOMPARE(settings.readString(QStringLiteral("jb_qs"), QStringLiteral("JB_QS_DWBT")), QStringLiteral("应急管理局"));
        }
        const QString title = QStringLiteral("2026年安全生产知识竞赛");
        QVERIFY(settings.write(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_HDBT"), title));
        QCOMPARE(settings.readString(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_HDBT")), title);
        const QByteArray bytes = readBytes(settings.path());
        // Exactly one encoding of the title appears in the file: UTF-8 for a UTF-8 file, GBK bytes
        // otherwise.
        QCOMPARE(bytes.contains(title.toUtf8()), utf8);
        QCOMPARE(bytes.contains(toAnsi(title)), !utf8);
        if (!original.isEmpty()) {
            QCOMPARE(settings.readString(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_DWBT")), QStringLiteral("应急管理局"));
            // A byte-order mark is kept if the file had one and never added if it did not.
            QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), original.startsWith("\xEF\xBB\xBF"));
        }
        // A fresh IniFile recognises UTF-8 even without a byte-order mark.
        IniFile ini;
        QVERIFY(ini.load(settings.path()));
        QCOMPARE(ini.encoding(), utf8 ? IniFile::Encoding::Utf8 : IniFile::Encoding::Gbk);
    }

    // A GB18030-family file with what GBK lacks (four-byte characters, the
    // euro sign), a stray byte, mixed line endings and no final line break.
    static QByteArray awkwardGbkFile()
    {
        // Only the text before and after the stray line goes through the encoder; that line is raw
        // bytes ending in a bare LF, and the last line has no break.
        QStringEncoder gb18030("GB18030");
        QByteArray bytes = gb18030.encode(QStringLiteral("; 龑䶮𠀀€ 注释\r\n[JB_QS]\r\nJB_QS_HDBT=旧标题\r\n"));
        bytes += "JB_QS_DWBT=\xFF\x81 stray\n";
        const QByteArray rest = gb18030.encode(QStringLiteral("[QDQ]\r\nQDQ_COM=COM2"));
        return bytes + rest;
    }

    // Each expected file is built from the original by byte edits, so any other byte that changes
    // fails the row.
    void linesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray gbk = awkwardGbkFile();
        QTest::newRow("GBK: a changed key") << gbk << "JB_QS"
                                            << "JB_QS_HDBT"
                                            << "新标题"
                                            << QByteArray(gbk).replace(toAnsi(QStringLiteral("旧标题")),
                                                                       toAnsi(QStringLiteral("新标题")));
        // The new key goes at the end of its section. Because that last line had no break, a CRLF
        // is added before the new line, which ends in CRLF itself.
        QTest::newRow("GBK: an added key after a last line without a break")
            << gbk << "QDQ"
            << "QDQ_XH"
            << "KTB-50型抢答器" << gbk + "\r\n" + toAnsi(QStringLiteral("QDQ_XH=KTB-50型抢答器\r\n"));
        // Writing the value the key already has, with names in lower case, leaves the file exactly
        // as it was.
        QTest::newRow("GBK: the same value again") << gbk << "jb_qs"
                                                   << "jb_qs_hdbt"
                                                   << "旧标题" << gbk;
        // The line's text up to and including '=' is kept, so "JB_QS_HDBT =" stays. The new value
        // follows as given, its leading space included, and the emoji is stored in UTF-8.
        const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + QStringLiteral("[JB_QS]\nJB_QS_HDBT = 旧\nJB_QS_X=😀\n").toUtf8();
        QTest::newRow("UTF-8: spacing before '=' kept, emoji stored")
            << utf8 << "JB_QS"
            << "JB_QS_HDBT"
            << " 新😀" << QByteArray("\xEF\xBB\xBF") + QStringLiteral("[JB_QS]\nJB_QS_HDBT = 新😀\nJB_QS_X=😀\n").toUtf8();
    }
    // Lines the program does not change go back byte for byte; only the
    // changed or added line is encoded.
    void linesKeepTheirBytes()
    {
        QFETCH(QByteArray, original);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        const QString root = m_tmp.filePath(QStringLiteral("bytes-%1").arg(QTest::currentDataTag()));
        const Settings settings {ProgramFolder(root)};
        writeBytes(settings.path(), original);
        QString error;
        QVERIFY2(settings.write(section, key, value, &error), qPrintable(error));
        QCOMPARE(readBytes(settings.path()), expected);
        // A new Settings rereads the file from disk, and readRaw returns the value untrimmed,
        // exactly as written.
        QCOMPARE(Settings(ProgramFolder(root)).readRaw(section, key), value);
    }

    // GBK cannot hold emoji or four-byte characters, even in a file that already has one. A CR or
    // LF in any file would split the line; the first break row would also add a key. A lone
    // surrogate has no UTF-8 form.
    void refusedValues_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("value");
        const QByteArray gbk = awkwardGbkFile();
        const QByteArray utf8 = QStringLiteral("[JB_QS]\r\nJB_QS_HDBT=旧标题\r\n").toUtf8();
        QTest::newRow("GBK: emoji") << gbk << "竞赛😀";
        QTest::newRow("GBK: a four-byte character") << gbk << "𠀀";
        QTest::newRow("GBK: a line break") << gbk << "第一行\r\nJB_QS_CD_K=1";
        QTest::newRow("GBK: a bare LF") << gbk << "a\nb";
        QTest::newRow("UTF-8: a bare CR") << utf8 << "a\rb";
        QTest::newRow("UTF-8: a lone surrogate") << utf8 << QString(QChar(0xD800));
    }
    // A value the file cannot hold is refused with a reason; nothing of the
    // batch is written, and the file keeps every byte.
    void refusedValues()
    {
        QFETCH(QByteArray, original);
        QFETCH(QString, value);
        const QString root = m_tmp.filePath(QStringLiteral("refused-%1").arg(QTest::currentDataTag()));
        const Settings settings {ProgramFolder(root)};
        writeBytes(settings.path(), original);
        QString error;
        // The first entry of the batch is valid; refusing the batch as a whole means COM9 is not
        // written either.
        QVERIFY(!settings.write({{QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), QStringLiteral("COM9")},
                                 {QStringLiteral("JB_QS"), QStringLiteral("JB_QS_HDBT"), value}},
                                &error));
        QVERIFY2(error.contains(QStringLiteral("JB_QS_HDBT")), qPrintable(error));
        QCOMPARE(readBytes(settings.path()), original);
        IniFile ini;
        // IniFile refuses the same value and gives a reason. serialize() still returns the
        // original bytes, stray bytes and missing final break included.
        ini.parse(original);
        QString why;
        QVERIFY(!ini.setValue(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_HDBT"), value, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(ini.serialize(), original);
    }

    // Several keys in one read and one replacement of the file: the file's
    // encoding and its other keys kept; later reads through the object see
    // the new values.
    void batchWrite()
    {
        const QString root = m_tmp.filePath(QStringLiteral("batch"));
        const Settings settings {ProgramFolder(root)};
        writeBytes(settings.path(), toAnsi(QStringLiteral("[JB_QS]\r\nJB_QS_HDBT=标题\r\nJB_QS_CD_K=40\r\n")));
        QCOMPARE(settings.readInt(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_K")), 40);
        QString error;
        QVERIFY2(settings.write({{QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_K"), QStringLiteral("64")},
                                 {QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_NAME"), QStringLiteral("黑体")},
                                 {QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), QStringLiteral("COM3")}},
                                &error),
                 qPrintable(error));
        // The changed key stays in place, the new key follows the last key of its section, and the
        // missing [QDQ] section is appended at the end of the file, all in GBK with CRLF line
        // ends.
        QCOMPARE(readBytes(settings.path()),
                 toAnsi(QStringLiteral(
                     "[JB_QS]\r\nJB_QS_HDBT=标题\r\nJB_QS_CD_K=64\r\nJB_QS_CD_NAME=黑体\r\n[QDQ]\r\nQDQ_COM=COM3\r\n")));
        QCOMPARE(settings.readInt(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_K")), 64);
        QCOMPARE(settings.readString(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM")), QStringLiteral("COM3"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(QFileInfo(settings.path()).absolutePath()).entryList(QDir::Files), QStringList {QStringLiteral("Res.ini")});
    }

    // A whole-file write that fails (the file size limit: a write past it
    // fails as on a full disk) says so, leaves the old file byte for byte
    // and no temporary file beside it.
    void failedWriteKeepsTheFile_data()
    {
        // The four rows cover Settings::write, IniFile::save, writeWholeFile and copyWholeFile.
        QTest::addColumn<QString>("writer");
        QTest::newRow("settings") << "settings";
        QTest::newRow("settings file document") << "document";
        QTest::newRow("whole file") << "whole";
        QTest::newRow("copy") << "copy";
    }
    void failedWriteKeepsTheFile()
    {
        QFETCH(QString, writer);
        const QString root = m_tmp.filePath(QStringLiteral("full-") + writer);
        const Settings settings {ProgramFolder(root)};
        QByteArray original = toAnsi(QStringLiteral("; 比赛设置\r\n[QDQ]\r\nQDQ_COM=COM1\r\n[JB_QS]\r\nJB_QS_HDBT=标题\r\n"));
        // The padding makes the file larger than the 256-byte limit, so rewriting it, like the
        // 1000-byte write or the 4096-byte copy, passes the limit.
        original += QByteArray(600, ';') + "\r\n";
        writeBytes(settings.path(), original);
        const QString source = m_tmp.filePath(QStringLiteral("source-") + writer);
        writeBytes(source, QByteArray(4096, 'x'));

        QString error;
        bool ok = true;
        {
            // The limit applies only inside this block and is lifted before the checks below.
            test::FileSizeLimit limit(256);
            QVERIFY(limit.isActive());
            if (writer == QLatin1String("settings")) {
                ok = settings.write(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), QStringLiteral("COM7"), &error);
            } else if (writer == QLatin1String("document")) {
                IniFile ini;
                QVERIFY(ini.load(settings.path()));
                QVERIFY(ini.setValue(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), QStringLiteral("COM7")));
                ok = ini.save(settings.path(), &error);
            } else if (writer == QLatin1String("whole")) {
                ok = writeWholeFile(settings.path(), QByteArray(1000, 'y'), &error);
            } else {
                ok = copyWholeFile(source, settings.path(), &error);
            }
        }
        QVERIFY(!ok);
        // The error names the file by its native path and says it is too large.
        QVERIFY2(error.contains(QDir::toNativeSeparators(settings.path())), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("too large")), qPrintable(error));
        QCOMPARE(readBytes(settings.path()), original);
        // Hidden files are listed too, so a dot-named temporary file would also be caught.
        QCOMPARE(QDir(QFileInfo(settings.path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList {QStringLiteral("Res.ini")});
        // Reads through the object see the file as it is.
        QCOMPARE(settings.readString(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM")), QStringLiteral("COM1"));
    }

    // A replaced file keeps its permissions; a symbolic link keeps pointing
    // at the file it named, which gets the new bytes; the same values again
    // write nothing.
    void wholeFileWrites()
    {
        const QString folder = m_tmp.filePath(QStringLiteral("whole"));
        const QString real = folder + QStringLiteral("/real.ini");
        const QString link = folder + QStringLiteral("/Res.ini");
        writeBytes(real, "[QDQ]\r\nQDQ_COM=COM1\r\n");
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // Res.ini is a symbolic link to real.ini, and the write goes through the link's path.
        QVERIFY(QFile::link(real, link));
        QString error;
        QVERIFY2(writeWholeFile(link, "[QDQ]\r\nQDQ_COM=COM2\r\n", &error), qPrintable(error));
        // The link is still a link afterwards, not replaced by a regular file.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(real), QByteArray("[QDQ]\r\nQDQ_COM=COM2\r\n"));
        // The mask keeps the owner, group and other bits.
        const auto ownerGroupOther = QFile::Permissions::fromInt(0x7077); // not the "User" bits, which repeat the owner's
        QCOMPARE(QFile::permissions(real) & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        // Only the file and the link are left; no temporary file stays behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);

        // Nothing to change: nothing written, so even a full disk succeeds.
        const Settings settings {ProgramFolder(m_tmp.filePath(QStringLiteral("same")))};
        // The 4-byte limit below is smaller than this file and stays active until the test ends.
        writeBytes(settings.path(), "[QDQ]\r\nQDQ_COM=COM1\r\n");
        test::FileSizeLimit limit(4);
        QVERIFY2(settings.write(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), QStringLiteral("COM1"), &error),
                 qPrintable(error));
    }

    // The check reads each key once however many sections the file has, and
    // shows a long value cut short.
    void problemsOfALargeFile()
    {
        QString text;
        // Each of the 2000 sections adds one problem for its S<i>_TOP=x, while S<i>_NAME=黑体 adds
        // none.
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("[S%1]\r\nS%1_TOP=x\r\nS%1_NAME=黑体\r\n").arg(i);
        // The value is 5000 nines and an "x", so 5001 characters.
        text += QStringLiteral("[JB_QS]\r\nJB_QS_CD_K=%1\r\n").arg(QString(5000, QLatin1Char('9')) + QLatin1Char('x'));
        IniFile ini;
        ini.parse(toAnsi(text));
        const QStringList problems = settingsProblems(ini);
        // 2000 section problems plus the long JB_QS_CD_K, each reported once.
        QCOMPARE(problems.size(), 2001);
        // Problems follow file order, starting with [S0].
        QVERIFY(problems.first().startsWith(QStringLiteral("[S0] S0_TOP=x")));
        QVERIFY2(problems.last().size() < 200, qPrintable(problems.last().left(300)));
        // The shortened entry still carries 5001, the value's length.
        QVERIFY(problems.last().contains(QStringLiteral("5001")));
    }

    // Stored paths may use backslashes or slashes, any letter case, an absolute install path or
    // another drive. expected is the path as it is on disk.
    void pathResolution_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // relative to the program folder; empty: no such file
        QTest::newRow("relative, same case") << "Res\\Sound\\cg1.wav"
                                             << "Res/Sound/cg1.wav";
        QTest::newRow("relative, other case") << "Res\\SOUND\\CG1.WAV"
                                              << "Res/Sound/cg1.wav";
        QTest::newRow("forward slashes") << "res/sound/cg1.wav"
                                         << "Res/Sound/cg1.wav";
        QTest::newRow("install folder") << "C:\\Program Files\\Velmora知识竞赛系统\\sound\\x.wav"
                                        << "sound/x.wav";
        QTest::newRow("install folder, other case") << "c:\\PROGRAM FILES\\velmora知识竞赛系统\\Sound\\X.WAV"
                                                    << "sound/x.wav";
        // The drive and the leading folder are dropped, and the rest is found under the program
        // folder, case included: "背景.jpg" resolves to the file stored as "背景.JPG".
        QTest::newRow("other drive") << "D:\\images\\背景.jpg"
                                     << "images/背景.JPG";
        // A folder name that only begins like the install folder is not treated as one, so nothing
        // is found.
        QTest::newRow("look-alike install folder") << "C:\\Program Files\\Velmora知识竞赛系统2\\sound\\x.wav"
                                                   << "";
        QTest::newRow("missing file") << "Res\\Sound\\fg9.wav"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void pathResolution()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        // The root's name holds a space and Chinese characters, so resolution must handle both.
        const QString root = m_tmp.filePath(QStringLiteral("程序 目录"));
        for (const char *file : {"Res/Sound/cg1.wav", "sound/x.wav", "images/背景.JPG"})
            writeBytes(root + QLatin1Char('/') + QString::fromUtf8(file), "RIFF");
        const ProgramFolder folder(root);
        QCOMPARE(folder.fileExists(stored), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(folder.resolve(stored), folder.exePath() + expected);
        else if (!stored.isEmpty())
            QVERIFY(folder.resolve(stored).startsWith(folder.exePath()));
    }

    // The kinds agree with the catalogue: every default of a numeric, yes/no
    // or time key is such a value.
    void catalogueKinds()
    {
        // Two digits, a colon, and minutes from 00 to 59.
        static const QRegularExpression time(QStringLiteral("^\\d{2}:[0-5]\\d$"));
        int integers = 0;
        for (const SettingDefault &d : settingDefaults()) {
            const QString section = QString::fromUtf8(d.section), key = QString::fromUtf8(d.key),
                          value = QString::fromUtf8(d.value);
            // Empty defaults are not checked against their kind.
            if (value.isEmpty())
                continue;
            switch (settingKind(section, key)) {
            case SettingKind::Integer:
                ++integers;
                // The optional converts to true only when the default parses as a strict integer.
                QVERIFY2(strToIntStrict(value), qPrintable(key + QLatin1Char('=') + value));
                break;
            case SettingKind::Boolean:
                QVERIFY2(value == QLatin1String("0") || value == QLatin1String("1"), qPrintable(key));
                break;
            case SettingKind::Time:
                QVERIFY2(time.match(value).hasMatch(), qPrintable(key));
                break;
            case SettingKind::Text:
                // A default that parses as a number is allowed for a Text key only for QDQ_ keys,
                // PASSWORD and JB_QS_CD.
                QVERIFY2(!strToIntStrict(value) || key.startsWith(QLatin1String("QDQ_")) || key == QLatin1String("PASSWORD")
                             || key == QLatin1String("JB_QS_CD"),
                         qPrintable(QStringLiteral("%1=%2 looks numeric").arg(key, value)));
                break;
            }
        }
        // More than 150 integer keys, so an empty or cut-short catalogue fails here.
        QVERIFY(integers > 150);
        QCOMPARE(settingKind(QStringLiteral("HJ_JM"), QStringLiteral("HJ_JM_ST_QD_SZIE")), SettingKind::Integer);
        QCOMPARE(settingKind(QStringLiteral("HJ_JM"), QStringLiteral("HJ_JM_ST_DA_XBJ")), SettingKind::Integer);
        // HJ_JM_ST_DA_BJ is Text while HJ_JM_ST_DA_XBJ is Integer, so a shared prefix does not
        // decide a key's kind.
        QCOMPARE(settingKind(QStringLiteral("HJ_JM"), QStringLiteral("HJ_JM_ST_DA_BJ")), SettingKind::Text);
        QCOMPARE(settingKind(QStringLiteral("HJ_FXT"), QStringLiteral("HJ_FXT_BT_LEFT")), SettingKind::Integer);
        QCOMPARE(settingKind(QStringLiteral("Chart_TP"), QStringLiteral("Chart_TP_Color_YN")), SettingKind::Boolean);
    }

    void problemsOfAFile()
    {
        IniFile ini;
        // Not reported here: free text in JB_QS_HDBT, hex $0F, an empty HJ_FXT_BT_LEFT, and the
        // valid key in the lower-case [jb_qs] section.
        ini.parse(
            toAnsi(QStringLiteral("[JB_QS]\r\nJB_QS_CD_K=abc\r\nJB_QS_CD_TOP=\r\nJB_QS_HDBT=任意文字\r\nJB_QS_CD_SIZE=$0F\r\n"
                                  "[HJ_FXT]\r\nHJ_FXT_BT_LEFT=\r\n[JF_PM]\r\nJF_PM_Visible=是\r\n[QDQ]\r\nQDQ_XS=1:5\r\n"
                                  "[jb_qs]\r\nJB_QS_CD_G=30\r\n")));
        const QStringList problems = settingsProblems(ini);
        // Four problems in file order: text where a number belongs, an empty JB_QS_CD_TOP, a
        // yes/no that is neither 0 nor 1, and a malformed time.
        QCOMPARE(problems.size(), 4);
        QVERIFY(problems.at(0).startsWith(QStringLiteral("[JB_QS] JB_QS_CD_K=abc")));
        QVERIFY(problems.at(1).startsWith(QStringLiteral("[JB_QS] JB_QS_CD_TOP=")));
        QVERIFY(problems.at(2).contains(QStringLiteral("JF_PM_Visible=是")));
        QVERIFY(problems.at(3).contains(QStringLiteral("QDQ_XS=1:5")));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_core_settings.moc"
