// The settings file's ten lines as pure data: numbers, line endings, encoding, bounds.

#include "recordprinter.h"
#include "settings/settingsfile.h"

#include <QTest>

using settings::SettingsRecord;

namespace {

// A byte string that keeps embedded NUL bytes.
template <std::size_t N> QByteArray bytes(const char (&s)[N])
{
    return QByteArray(s, qsizetype(N - 1));
}

const QByteArray DefaultFile = " 255 \r\n 255 \r\n 255 \r\n 0 \r\n 0 \r\n 0 \r\n"
                               "ffffff\r\n000000\r\nffffff\r\nBLACK\r\n";

SettingsRecord channelsOnly(int a, int b, int c, int d, int e, int f)
{
    SettingsRecord r;
    r.backRed = a, r.backGreen = b, r.backBlue = c;
    r.textRed = d, r.textGreen = e, r.textBlue = f;
    return r;
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsChannelLines_data();
    void readsChannelLines();
    void writesChannelsWithSignAndTrailingSpace_data();
    void writesChannelsWithSignAndTrailingSpace();
    void writesTheDefaultFileByteForByte();
    void parsesFiles_data();
    void parsesFiles();
    void readsBackWhatItWrites_data();
    void readsBackWhatItWrites();
    void neverWritesALineBreakInsideALine_data();
    void neverWritesALineBreakInsideALine();
};

// -1 stands for a line that is skipped, leaving its slider as it was.
void TestSettingsFile::readsChannelLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("as written") << " 255 " << 255;
    QTest::newRow("bare") << "255" << 255;
    QTest::newRow("zero") << " 0 " << 0;
    QTest::newRow("tabs around") << "\t18\t" << 18;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("18.5 to even") << "18.5" << 18;
    QTest::newRow("19.5 to even") << "19.5" << 20;
    QTest::newRow("0.5 to even") << "0.5" << 0;
    QTest::newRow("254.5 to even") << "254.5" << 254;
    QTest::newRow("just above a half") << "2.50000000000000000001" << 3;
    QTest::newRow("just below a half") << "2.49999999999999999999" << 2;
    QTest::newRow("fraction up") << "17.6" << 18;
    QTest::newRow("trailing point") << "18." << 18;
    QTest::newRow("leading point") << ".5" << 0;
    QTest::newRow("-0") << "-0" << 0;
    QTest::newRow("-0.4 rounds to zero") << "-0.4" << 0;
    QTest::newRow("-0.5 rounds to zero") << "-0.5" << 0;
    QTest::newRow("explicit plus") << "+5" << 5;

    QTest::newRow("-1") << "-1" << -1;
    QTest::newRow("-0.6 rounds to -1") << "-0.6" << -1;
    QTest::newRow("256") << "256" << -1;
    QTest::newRow("255.5 rounds to 256") << "255.5" << -1;
    QTest::newRow("300") << "300" << -1;
    QTest::newRow("twenty digits") << "99999999999999999999" << -1;
    QTest::newRow("wraps to 255 in 32 bits") << "4294967551" << -1;
    QTest::newRow("inner space") << "2 5" << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("exponent") << "1e2" << -1;
    QTest::newRow("hexadecimal") << "0x10" << -1;
    QTest::newRow("plus and minus") << "+-5" << -1;
    QTest::newRow("space after sign") << "- 5" << -1;
    QTest::newRow("sign alone") << "-" << -1;
    QTest::newRow("point alone") << "." << -1;
    QTest::newRow("spaces only") << "   " << -1;
    QTest::newRow("comma fraction") << "18,5" << -1;
    QTest::newRow("two points") << "1.2.3" << -1;
    QTest::newRow("full-width digits") << QStringLiteral("１８") << -1;
    QTest::newRow("NUL inside") << QString::fromLatin1(bytes(" 25\0005 ")) << -1;
    QTest::newRow("replacement character") << QStringLiteral("25\uFFFD") << -1;
}

void TestSettingsFile::readsChannelLines()
{
    QFETCH(QString, line);
    QFETCH(int, expected);
    const std::optional<int> value = settings::readChannel(line);
    if (expected < 0) {
        QVERIFY2(!value, qPrintable(QStringLiteral("read as %1").arg(value.value_or(-1))));
    } else {
        QVERIFY(value);
        QCOMPARE(*value, expected);
    }
}

void TestSettingsFile::writesChannelsWithSignAndTrailingSpace_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("0") << 0 << " 0 ";
    QTest::newRow("18") << 18 << " 18 ";
    QTest::newRow("255") << 255 << " 255 ";
    QTest::newRow("negative takes the sign place") << -7 << "-7 ";
}

void TestSettingsFile::writesChannelsWithSignAndTrailingSpace()
{
    QFETCH(int, value);
    QFETCH(QString, written);
    QCOMPARE(settings::writeChannel(value), written);
}

void TestSettingsFile::writesTheDefaultFileByteForByte()
{
    QCOMPARE(settings::writeSettings(settings::defaultSettings()), DefaultFile);
}

void TestSettingsFile::parsesFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<SettingsRecord>("expected");

    const SettingsRecord defaults = settings::defaultSettings();
    QTest::newRow("CR LF") << DefaultFile << defaults;
    QByteArray lf = DefaultFile;
    lf.replace("\r\n", "\n");
    QTest::newRow("LF") << lf << defaults;
    QByteArray cr = DefaultFile;
    cr.replace("\r\n", "\r");
    QTest::newRow("CR only") << cr << defaults;
    QTest::newRow("mixed endings")
        << QByteArray(" 255 \n 255 \r 255 \r\n 0 \n\r") // LF CR is two line ends
        << [] {
               SettingsRecord r;
               r.backRed = r.backGreen = r.backBlue = 255;
               r.textRed = 0;
               return r;
           }();
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + DefaultFile << defaults;
    QTest::newRow("byte-order mark character inside the file")
        << QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\xEF\xBB\xBFname\r\n") << [] {
               SettingsRecord r;
               r.backName = QStringLiteral("\uFEFFname");
               return r;
           }();
    QTest::newRow("no final newline") << DefaultFile.chopped(2) << defaults;
    QTest::newRow("more than ten lines") << DefaultFile + " 7 \r\nmore\r\n" << defaults;
    QTest::newRow("empty file") << QByteArray() << SettingsRecord{};
    QTest::newRow("only line ends") << QByteArray("\r\n\r\n\n\r") << SettingsRecord{};
    QTest::newRow("three lines: the rest are missing")
        << QByteArray(" 1 \r\n 2 \r\n 3 \r\n") << [] {
               SettingsRecord r;
               r.backRed = 1, r.backGreen = 2, r.backBlue = 3;
               return r;
           }();
    QTest::newRow("empty lines keep their place")
        << QByteArray("\r\n 20 \r\n\r\n\r\n\r\n\r\n\r\nabc\r\n\r\nWHITE\r\n") << [] {
               SettingsRecord r;
               r.backGreen = 20;
               r.textCode = QStringLiteral("abc");
               r.textName = QStringLiteral("WHITE");
               return r;
           }();
    QTest::newRow("unreadable numbers are skipped")
        << QByteArray(" 300 \r\n-1\r\n1e2\r\n0x10\r\n+5\r\n19.5\r\n") << [] {
               SettingsRecord r;
               r.textGreen = 5;
               r.textBlue = 20;
               return r;
           }();
    QTest::newRow("invalid UTF-8") << QByteArray("\xFF"
                                                 "12\r\n\r\n\r\n\r\n\r\n\r\n"
                                                 "ab\xC3\r\n\r\nn\xE9o\r\n")
                                   << [] {
                                          SettingsRecord r;
                                          r.backCode = QStringLiteral("ab\uFFFD");
                                          r.backName = QStringLiteral("n\uFFFDo");
                                          return r;
                                      }();
    QTest::newRow("NUL bytes") << bytes(" 1\0002 \r\n\0\r\n\r\n\r\n\r\n\r\nff\0fff\r\n") << [] {
        SettingsRecord r;
        r.backCode = QString::fromLatin1(bytes("ff\0fff"));
        r.backGreen = std::nullopt;
        return r;
    }();
    QTest::newRow("Japanese caption") << QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                                                    "\xE8\x83\x8C\xE6\x99\xAF\r\n")
                                      << [] {
                                             SettingsRecord r;
                                             r.backName = QStringLiteral("背景");
                                             return r;
                                         }();
    QTest::newRow("markup caption") << QByteArray("\n\n\n\n\n\n\n\n<img src=x>\n<b>B</b>\n") << [] {
        SettingsRecord r;
        r.backName = QStringLiteral("<img src=x>");
        r.textName = QStringLiteral("<b>B</b>");
        return r;
    }();

    // The reader stops looking at the limit: a line still running there is dropped,
    // and nothing after it is read.
    const QByteArray sixChannels = " 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n";
    QTest::newRow("endless seventh line")
        << sixChannels + QByteArray(settings::MaxSettingsBytes, 'f') + "\r\nx\r\n"
        << channelsOnly(1, 2, 3, 4, 5, 6);
    QTest::newRow("endless first line")
        << QByteArray(settings::MaxSettingsBytes * 2, '1') + DefaultFile << SettingsRecord{};
    QTest::newRow("ten lines and a huge tail")
        << DefaultFile + QByteArray(settings::MaxSettingsBytes * 4, 'x') << defaults;

    // Ten lines that end exactly at the limit are all read, though the file goes on.
    const QByteArray tail = "\r\n000000\r\nffffff\r\nBLACK\r\n";
    const QByteArray longCode(settings::MaxSettingsBytes - sixChannels.size() - tail.size(), 'a');
    SettingsRecord atLimit = channelsOnly(1, 2, 3, 4, 5, 6);
    atLimit.backCode = QString::fromLatin1(longCode);
    atLimit.textCode = QStringLiteral("000000");
    atLimit.backName = QStringLiteral("ffffff");
    atLimit.textName = QStringLiteral("BLACK");
    QTest::newRow("tenth line ends at the limit")
        << sixChannels + longCode + tail + "more" << atLimit;
    QByteArray splitEnd = sixChannels + longCode + tail;
    splitEnd.insert(sixChannels.size(), 'a');
    SettingsRecord splitRecord = atLimit;
    splitRecord.backCode = QString::fromLatin1(longCode + 'a');
    QTest::newRow("limit between the tenth line's CR and LF") << splitEnd + "more" << splitRecord;
    QByteArray pastLimit = sixChannels + longCode + tail;
    // Two more bytes and the tenth line's CR LF lies past the limit. (One more would
    // leave its CR inside, and a CR alone ends a line.)
    pastLimit.insert(sixChannels.size(), "aa");
    SettingsRecord nineLines = atLimit;
    nineLines.backCode = QString::fromLatin1(longCode + "aa");
    nineLines.textName = std::nullopt;
    QTest::newRow("tenth line ends past the limit") << pastLimit + "more" << nineLines;
}

void TestSettingsFile::parsesFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(SettingsRecord, expected);
    QCOMPARE(settings::parseSettings(file), expected);
}

void TestSettingsFile::readsBackWhatItWrites_data()
{
    QTest::addColumn<SettingsRecord>("record");
    QTest::newRow("defaults") << settings::defaultSettings();
    SettingsRecord r = channelsOnly(170, 187, 204, 0, 0, 0);
    r.backCode = QStringLiteral("AABBCC");
    r.textCode = QStringLiteral("000000");
    r.backName = QStringLiteral("<img src=x>");
    r.textName = QStringLiteral("文字色 BLACK");
    QTest::newRow("markup and Japanese") << r;
    SettingsRecord gaps;
    gaps.backBlue = 9;
    gaps.textName = QStringLiteral("x");
    QTest::newRow("absent fields") << gaps;
}

void TestSettingsFile::readsBackWhatItWrites()
{
    QFETCH(SettingsRecord, record);
    QCOMPARE(settings::parseSettings(settings::writeSettings(record)), record);
}

void TestSettingsFile::neverWritesALineBreakInsideALine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("LF at the end") << "fff\n"
                                   << "fff";
    QTest::newRow("CR LF inside") << "ab\r\ncd"
                                  << "abcd";
    QTest::newRow("CR alone") << "\rx"
                              << "x";
    QTest::newRow("only breaks") << "\r\n\n\r"
                                 << "";
}

void TestSettingsFile::neverWritesALineBreakInsideALine()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    SettingsRecord r = settings::defaultSettings();
    r.backCode = r.textCode = r.backName = r.textName = text;
    const QByteArray file = settings::writeSettings(r);
    QCOMPARE(file.count('\n'), 10);
    QCOMPARE(file.count('\r'), 10);
    const QByteArrayList lines = file.split('\n');
    for (int n = 6; n < 10; ++n)
        QCOMPARE(lines[n], written.toUtf8() + '\r');
    // The channels stay in their places too.
    const SettingsRecord back = settings::parseSettings(file);
    QCOMPARE(back.backRed, 255);
    QCOMPARE(back.textBlue, 0);
}

QTEST_APPLESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
