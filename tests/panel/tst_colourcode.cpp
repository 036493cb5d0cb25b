// The colour-name lookup and the reading of code characters, as pure functions.
#include "panel/colourcode.h"
#include "panel/colournametable.h"

#include <QSet>
#include <QTest>

using namespace panel;

class TestColourCode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookupComparesLetterForLetter_data();
    void lookupComparesLetterForLetter();
    void tableIsAscendingWithoutRepeatsAndKeepsItsCase();
    void onlyAsciiHexDigitsAreDigits_data();
    void onlyAsciiHexDigitsAreDigits();
};

void TestColourCode::lookupComparesLetterForLetter_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("black") << "000000" << "BLACK";
    QTest::newRow("white") << "FFFFFF" << "WHITE";
    QTest::newRow("lower-case white stays") << "ffffff" << "ffffff";
    QTest::newRow("with hash stays") << "#FFFFFF" << "#FFFFFF";
    QTest::newRow("cyan") << "00FFFF" << "CYAN";
    QTest::newRow("aqua is one off cyan") << "00FFFE" << "AQUA";
    QTest::newRow("whitesmoke only in lower case") << "f5f5f5" << "WHITESMOKE";
    QTest::newRow("upper-case whitesmoke stays") << "F5F5F5" << "F5F5F5";
    QTest::newRow("ghostwhite") << "f8f8ff" << "GHOSTWHITE";
    QTest::newRow("upper-case ghostwhite stays") << "F8F8FF" << "F8F8FF";
    QTest::newRow("snow") << "fffafa" << "SNOW";
    QTest::newRow("upper-case snow stays") << "FFFAFA" << "FFFAFA";
    QTest::newRow("chocolate") << "D2691E" << "CHOCOLATE";
    QTest::newRow("lower-case chocolate stays") << "d2691e" << "d2691e";
    QTest::newRow("old spelling kept") << "00FA9A" << "MIDIUMSPRINGGREEN";
    QTest::newRow("cornsilk as it was") << "FFF8DC" << "CORNISIK";
    QTest::newRow("lightgrey") << "D3D3D3" << "LIGHTGREY";
    QTest::newRow("last row") << "FFFFF0" << "IVORY";
    QTest::newRow("empty stays empty") << "" << "";
    QTest::newRow("seven characters") << "FFFFFFF" << "FFFFFFF";
    QTest::newRow("trailing space") << "FFFFFF " << "FFFFFF ";
    QTest::newRow("leading space") << " 000000" << " 000000";
    QTest::newRow("a name is no code") << "WHITE" << "WHITE";
}

void TestColourCode::lookupComparesLetterForLetter()
{
    QFETCH(QString, code);
    QFETCH(QString, shown);
    QCOMPARE(colourNameFor(code), shown);
}

void TestColourCode::tableIsAscendingWithoutRepeatsAndKeepsItsCase()
{
    const auto &table = colourNameTable();
    QSet<QString> codes, names;
    QString previous;
    QStringList lowerCase;
    for (const ColourNameRow &row : table) {
        const QString code = QString::fromUtf16(row.code);
        const QString name = QString::fromUtf16(row.name);
        QCOMPARE(code.size(), 6);
        for (QChar c : code)
            QVERIFY2(hexDigitValue(c).has_value(), qPrintable(code));
        QCOMPARE(name, name.toUpper());
        QVERIFY2(previous.compare(code, Qt::CaseInsensitive) < 0, qPrintable(code));
        previous = code;
        codes.insert(code.toUpper());
        names.insert(name);
        if (code != code.toUpper())
            lowerCase << code;
    }
    QCOMPARE(codes.size(), 138);
    QCOMPARE(names.size(), 138);
    QCOMPARE(lowerCase, (QStringList{"f5f5f5", "f8f8ff", "fffafa"}));
}

void TestColourCode::onlyAsciiHexDigitsAreDigits_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("value");
    QTest::newRow("0") << QChar(u'0') << 0;
    QTest::newRow("9") << QChar(u'9') << 9;
    QTest::newRow("A") << QChar(u'A') << 10;
    QTest::newRow("F") << QChar(u'F') << 15;
    QTest::newRow("a") << QChar(u'a') << 10;
    QTest::newRow("f") << QChar(u'f') << 15;
    QTest::newRow("G") << QChar(u'G') << -1;
    QTest::newRow("g") << QChar(u'g') << -1;
    QTest::newRow("#") << QChar(u'#') << -1;
    QTest::newRow("space") << QChar(u' ') << -1;
    QTest::newRow("full-width 1") << QChar(u'１') << -1;
    QTest::newRow("full-width A") << QChar(u'Ａ') << -1;
    QTest::newRow("arabic-indic 3") << QChar(u'\u0663') << -1;
    QTest::newRow("devanagari 5") << QChar(u'\u096B') << -1;
    QTest::newRow("high surrogate") << QChar(u'\xD835') << -1;
    QTest::newRow("low surrogate") << QChar(u'\xDFD8') << -1;
    QTest::newRow("nul") << QChar(u'\0') << -1;
}

void TestColourCode::onlyAsciiHexDigitsAreDigits()
{
    QFETCH(QChar, c);
    QFETCH(int, value);
    QCOMPARE(hexDigitValue(c).value_or(-1), value);
}

QTEST_APPLESS_MAIN(TestColourCode)
#include "tst_colourcode.moc"
