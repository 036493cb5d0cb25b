// The colour-name lookup and the reading of code characters, as pure functions.
#include "css/hexcode.h"
#include "panel/colournametable.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace panel;

class TestColourCode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookupComparesLetterForLetter_data();
    void lookupComparesLetterForLetter();
    void tableIsAscendingWithoutRepeatsAndKeepsItsCase();
    void everyRowIsInItsPlaceAndNamesItsCode_data();
    void everyRowIsInItsPlaceAndNamesItsCode();
    void onlyAsciiHexDigitsAreDigits_data();
    void onlyAsciiHexDigitsAreDigits();
};

void TestColourCode::lookupComparesLetterForLetter_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    // One row a line reads as the table it is.
    // clang-format off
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
    // clang-format on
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
            QVERIFY2(css::hexDigitValue(c).has_value(), qPrintable(code));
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
    QCOMPARE(lowerCase, (QStringList{u"f5f5f5"_s, u"f8f8ff"_s, u"fffafa"_s}));
}

void TestColourCode::everyRowIsInItsPlaceAndNamesItsCode_data()
{
    // The whole table, row by row in lookup order: a typo in any code or name fails.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // One row a line reads as the table it is.
    // clang-format off
    QTest::newRow("1 BLACK") << 1 << "000000" << "BLACK";
    QTest::newRow("2 NAVY") << 2 << "000080" << "NAVY";
    QTest::newRow("3 DARKBLUE") << 3 << "00008B" << "DARKBLUE";
    QTest::newRow("4 MEDIUMBLUE") << 4 << "0000CD" << "MEDIUMBLUE";
    QTest::newRow("5 BLUE") << 5 << "0000FF" << "BLUE";
    QTest::newRow("6 DARKGREEN") << 6 << "006400" << "DARKGREEN";
    QTest::newRow("7 GREEN") << 7 << "008000" << "GREEN";
    QTest::newRow("8 TEAL") << 8 << "008080" << "TEAL";
    QTest::newRow("9 DARKCYAN") << 9 << "008B8B" << "DARKCYAN";
    QTest::newRow("10 DEEPSKYBLUE") << 10 << "00BFFF" << "DEEPSKYBLUE";
    QTest::newRow("11 DARKTURQUOISE") << 11 << "00CED1" << "DARKTURQUOISE";
    QTest::newRow("12 MIDIUMSPRINGGREEN") << 12 << "00FA9A" << "MIDIUMSPRINGGREEN";
    QTest::newRow("13 LIME") << 13 << "00FF00" << "LIME";
    QTest::newRow("14 SPRINGGREEN") << 14 << "00FF7F" << "SPRINGGREEN";
    QTest::newRow("15 AQUA") << 15 << "00FFFE" << "AQUA";
    QTest::newRow("16 CYAN") << 16 << "00FFFF" << "CYAN";
    QTest::newRow("17 MIDNIGHTBLUE") << 17 << "191970" << "MIDNIGHTBLUE";
    QTest::newRow("18 DODGERBLUE") << 18 << "1E90FF" << "DODGERBLUE";
    QTest::newRow("19 LIGHTSEAGREEN") << 19 << "20B2AA" << "LIGHTSEAGREEN";
    QTest::newRow("20 FORESTGREEN") << 20 << "228B22" << "FORESTGREEN";
    QTest::newRow("21 SEAGREEN") << 21 << "2E8B57" << "SEAGREEN";
    QTest::newRow("22 DARKSLATEGRAY") << 22 << "2F4F4F" << "DARKSLATEGRAY";
    QTest::newRow("23 LIMEGREEN") << 23 << "32CD32" << "LIMEGREEN";
    QTest::newRow("24 MIDIUMSEAGREEN") << 24 << "3CB371" << "MIDIUMSEAGREEN";
    QTest::newRow("25 TURQUOISE") << 25 << "40E0D0" << "TURQUOISE";
    QTest::newRow("26 ROYALBLUE") << 26 << "4169E1" << "ROYALBLUE";
    QTest::newRow("27 DARKSLATEBLUE") << 27 << "483D8B" << "DARKSLATEBLUE";
    QTest::newRow("28 MEDIUMTURQUOISE") << 28 << "48D1CC" << "MEDIUMTURQUOISE";
    QTest::newRow("29 INDIGO") << 29 << "4B0082" << "INDIGO";
    QTest::newRow("30 DARKOLIVEGREEN") << 30 << "556B2F" << "DARKOLIVEGREEN";
    QTest::newRow("31 CADETBLUE") << 31 << "5F9EA0" << "CADETBLUE";
    QTest::newRow("32 CORNFLOWERBLUE") << 32 << "6495ED" << "CORNFLOWERBLUE";
    QTest::newRow("33 MIDIUMAQUAMARINE") << 33 << "66CDAA" << "MIDIUMAQUAMARINE";
    QTest::newRow("34 DIMGRAY") << 34 << "696969" << "DIMGRAY";
    QTest::newRow("35 SLATEBLUE") << 35 << "6A5ACD" << "SLATEBLUE";
    QTest::newRow("36 OLIVEDRAB") << 36 << "6B8E23" << "OLIVEDRAB";
    QTest::newRow("37 SLATEGRAY") << 37 << "708090" << "SLATEGRAY";
    QTest::newRow("38 LIGHTSLATEGRAY") << 38 << "778899" << "LIGHTSLATEGRAY";
    QTest::newRow("39 MEDIUMSLATEBLUE") << 39 << "7B68EE" << "MEDIUMSLATEBLUE";
    QTest::newRow("40 LAWNGREEN") << 40 << "7CFC00" << "LAWNGREEN";
    QTest::newRow("41 CHARTREUSE") << 41 << "7FFF00" << "CHARTREUSE";
    QTest::newRow("42 AQUAMARINE") << 42 << "7FFFD4" << "AQUAMARINE";
    QTest::newRow("43 MAROON") << 43 << "800000" << "MAROON";
    QTest::newRow("44 PURPLE") << 44 << "800080" << "PURPLE";
    QTest::newRow("45 OLIVE") << 45 << "808000" << "OLIVE";
    QTest::newRow("46 GRAY") << 46 << "808080" << "GRAY";
    QTest::newRow("47 SKYBLUE") << 47 << "87CEEB" << "SKYBLUE";
    QTest::newRow("48 LIGHTSKYBLUE") << 48 << "87CEFA" << "LIGHTSKYBLUE";
    QTest::newRow("49 BLUEVIOLET") << 49 << "8A2BE2" << "BLUEVIOLET";
    QTest::newRow("50 DARKRED") << 50 << "8B0000" << "DARKRED";
    QTest::newRow("51 DARKMAGENTA") << 51 << "8B008B" << "DARKMAGENTA";
    QTest::newRow("52 SADDLEBROWN") << 52 << "8B4513" << "SADDLEBROWN";
    QTest::newRow("53 DARKSEAGREEN") << 53 << "8FBC8F" << "DARKSEAGREEN";
    QTest::newRow("54 LIGHTGREEN") << 54 << "90EE90" << "LIGHTGREEN";
    QTest::newRow("55 MEDIUMPURPLE") << 55 << "9370DB" << "MEDIUMPURPLE";
    QTest::newRow("56 DARKVIOLET") << 56 << "9400D3" << "DARKVIOLET";
    QTest::newRow("57 PALEGREEN") << 57 << "98FB98" << "PALEGREEN";
    QTest::newRow("58 DARKORCHID") << 58 << "9932CC" << "DARKORCHID";
    QTest::newRow("59 YELLOWGREEN") << 59 << "9ACD32" << "YELLOWGREEN";
    QTest::newRow("60 SIENNA") << 60 << "A0522D" << "SIENNA";
    QTest::newRow("61 BROWN") << 61 << "A52A2A" << "BROWN";
    QTest::newRow("62 DARKGRAY") << 62 << "A9A9A9" << "DARKGRAY";
    QTest::newRow("63 LIGHTBLUE") << 63 << "ADD8E6" << "LIGHTBLUE";
    QTest::newRow("64 GREENYELLOW") << 64 << "ADFF2F" << "GREENYELLOW";
    QTest::newRow("65 PALETURQUOISE") << 65 << "AFEEEE" << "PALETURQUOISE";
    QTest::newRow("66 LIGHTSTEELBLUE") << 66 << "B0C4DE" << "LIGHTSTEELBLUE";
    QTest::newRow("67 POWDERBLUE") << 67 << "B0E0E6" << "POWDERBLUE";
    QTest::newRow("68 FIREBRICK") << 68 << "B22222" << "FIREBRICK";
    QTest::newRow("69 DARKGOLDENROD") << 69 << "B8860B" << "DARKGOLDENROD";
    QTest::newRow("70 MEDIUMORCHID") << 70 << "BA55D3" << "MEDIUMORCHID";
    QTest::newRow("71 ROSYBROWN") << 71 << "BC8F8F" << "ROSYBROWN";
    QTest::newRow("72 DARKKHAKI") << 72 << "BDB76B" << "DARKKHAKI";
    QTest::newRow("73 SILVER") << 73 << "C0C0C0" << "SILVER";
    QTest::newRow("74 MIDIUMVIOLETRED") << 74 << "C71585" << "MIDIUMVIOLETRED";
    QTest::newRow("75 INDIANRED") << 75 << "CD5C5C" << "INDIANRED";
    QTest::newRow("76 PERU") << 76 << "CD853F" << "PERU";
    QTest::newRow("77 CHOCOLATE") << 77 << "D2691E" << "CHOCOLATE";
    QTest::newRow("78 TAN") << 78 << "D2B48C" << "TAN";
    QTest::newRow("79 LIGHTGREY") << 79 << "D3D3D3" << "LIGHTGREY";
    QTest::newRow("80 THISTLE") << 80 << "D8BFD8" << "THISTLE";
    QTest::newRow("81 ORCHID") << 81 << "DA70D6" << "ORCHID";
    QTest::newRow("82 GOLDENROD") << 82 << "DAA520" << "GOLDENROD";
    QTest::newRow("83 PALEVIOLETRED") << 83 << "DB7093" << "PALEVIOLETRED";
    QTest::newRow("84 CRIMSON") << 84 << "DC143C" << "CRIMSON";
    QTest::newRow("85 GAINSBORO") << 85 << "DCDCDC" << "GAINSBORO";
    QTest::newRow("86 PLUM") << 86 << "DDA0DD" << "PLUM";
    QTest::newRow("87 BURLYWOOD") << 87 << "DEB887" << "BURLYWOOD";
    QTest::newRow("88 LIGHTCYAN") << 88 << "E0FFFF" << "LIGHTCYAN";
    QTest::newRow("89 LAVENDER") << 89 << "E6E6FA" << "LAVENDER";
    QTest::newRow("90 DARKSALMON") << 90 << "E9967A" << "DARKSALMON";
    QTest::newRow("91 VIOLET") << 91 << "EE82EE" << "VIOLET";
    QTest::newRow("92 PALEGOLDENROD") << 92 << "EEE8AA" << "PALEGOLDENROD";
    QTest::newRow("93 LIGHTCORAL") << 93 << "F08080" << "LIGHTCORAL";
    QTest::newRow("94 KHAKI") << 94 << "F0E68C" << "KHAKI";
    QTest::newRow("95 ALICEBLUE") << 95 << "F0F8FF" << "ALICEBLUE";
    QTest::newRow("96 HONEYDEW") << 96 << "F0FFF0" << "HONEYDEW";
    QTest::newRow("97 AZURE") << 97 << "F0FFFF" << "AZURE";
    QTest::newRow("98 SANDYBROWN") << 98 << "F4A460" << "SANDYBROWN";
    QTest::newRow("99 WHEAT") << 99 << "F5DEB3" << "WHEAT";
    QTest::newRow("100 BEIGE") << 100 << "F5F5DC" << "BEIGE";
    QTest::newRow("101 WHITESMOKE") << 101 << "f5f5f5" << "WHITESMOKE";
    QTest::newRow("102 MINTCREAM") << 102 << "F5FFFA" << "MINTCREAM";
    QTest::newRow("103 GHOSTWHITE") << 103 << "f8f8ff" << "GHOSTWHITE";
    QTest::newRow("104 SALMON") << 104 << "FA8072" << "SALMON";
    QTest::newRow("105 ANTIQUEWHITE") << 105 << "FAEBD7" << "ANTIQUEWHITE";
    QTest::newRow("106 LINEN") << 106 << "FAF0E6" << "LINEN";
    QTest::newRow("107 LIGHTGOLDENRODYELLOW") << 107 << "FAFAD2" << "LIGHTGOLDENRODYELLOW";
    QTest::newRow("108 OLDLACE") << 108 << "FDF5E6" << "OLDLACE";
    QTest::newRow("109 RED") << 109 << "FF0000" << "RED";
    QTest::newRow("110 MAGENTA") << 110 << "FF00FF" << "MAGENTA";
    QTest::newRow("111 DEEPPINK") << 111 << "FF1493" << "DEEPPINK";
    QTest::newRow("112 ORANGERED") << 112 << "FF4500" << "ORANGERED";
    QTest::newRow("113 TOMATO") << 113 << "FF6347" << "TOMATO";
    QTest::newRow("114 HOTPINK") << 114 << "FF69B4" << "HOTPINK";
    QTest::newRow("115 CORAL") << 115 << "FF7F50" << "CORAL";
    QTest::newRow("116 DARKORANGE") << 116 << "FF8C00" << "DARKORANGE";
    QTest::newRow("117 LIGHTSALMON") << 117 << "FFA07A" << "LIGHTSALMON";
    QTest::newRow("118 ORANGE") << 118 << "FFA500" << "ORANGE";
    QTest::newRow("119 LIGHTPINK") << 119 << "FFB6C1" << "LIGHTPINK";
    QTest::newRow("120 PINK") << 120 << "FFC0CB" << "PINK";
    QTest::newRow("121 GOLD") << 121 << "FFD700" << "GOLD";
    QTest::newRow("122 PEACHPUFF") << 122 << "FFDAB9" << "PEACHPUFF";
    QTest::newRow("123 NAVAJOWHITE") << 123 << "FFDEAD" << "NAVAJOWHITE";
    QTest::newRow("124 MOCCASIN") << 124 << "FFE4B5" << "MOCCASIN";
    QTest::newRow("125 BISQUE") << 125 << "FFE4C4" << "BISQUE";
    QTest::newRow("126 MISTYROSE") << 126 << "FFE4E1" << "MISTYROSE";
    QTest::newRow("127 BLANCHEDALMOND") << 127 << "FFEBCD" << "BLANCHEDALMOND";
    QTest::newRow("128 PAPAYAWHIP") << 128 << "FFEFD5" << "PAPAYAWHIP";
    QTest::newRow("129 LAVENDERBLUSH") << 129 << "FFF0F5" << "LAVENDERBLUSH";
    QTest::newRow("130 SEASHELL") << 130 << "FFF5EE" << "SEASHELL";
    QTest::newRow("131 CORNISIK") << 131 << "FFF8DC" << "CORNISIK";
    QTest::newRow("132 LEMONCHIFFON") << 132 << "FFFACD" << "LEMONCHIFFON";
    QTest::newRow("133 FLORALWHITE") << 133 << "FFFAF0" << "FLORALWHITE";
    QTest::newRow("134 SNOW") << 134 << "fffafa" << "SNOW";
    QTest::newRow("135 YELLOW") << 135 << "FFFF00" << "YELLOW";
    QTest::newRow("136 LIGHTYELLOW") << 136 << "FFFFE0" << "LIGHTYELLOW";
    QTest::newRow("137 IVORY") << 137 << "FFFFF0" << "IVORY";
    QTest::newRow("138 WHITE") << 138 << "FFFFFF" << "WHITE";
    // clang-format on
}

void TestColourCode::everyRowIsInItsPlaceAndNamesItsCode()
{
    QFETCH(int, number);
    QFETCH(QString, code);
    QFETCH(QString, name);
    const panel::ColourNameRow &row = panel::colourNameTable().at(std::size_t(number - 1));
    QCOMPARE(QString::fromUtf16(row.code), code);
    QCOMPARE(QString::fromUtf16(row.name), name);
    QCOMPARE(panel::colourNameFor(code), name);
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
    // clang-format on
}

void TestColourCode::onlyAsciiHexDigitsAreDigits()
{
    QFETCH(QChar, c);
    QFETCH(int, value);
    QCOMPARE(css::hexDigitValue(c).value_or(-1), value);
}

QTEST_APPLESS_MAIN(TestColourCode)
#include "tst_colourcode.moc"
