#include "process/interfacelanguage.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using platform::InterfaceLanguage;

class InterfaceLanguageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theFirstPreferredLanguageChooses_data();
    void theFirstPreferredLanguageChooses();
};

void InterfaceLanguageTest::theFirstPreferredLanguageChooses_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<InterfaceLanguage>("expected");
    // The command line's: English where no language is asked for, as in scripts and CI.
    QTest::addColumn<InterfaceLanguage>("commandLine");
    // The locale the C library takes messages from, which the row's uiLanguages come with.
    QTest::addColumn<QString>("messagesLocale");

    const auto J = InterfaceLanguage::Japanese, E = InterfaceLanguage::English;
    // What QLocale::uiLanguages() lists for LANG=ja_JP.UTF-8, for LANG=C or unset, and so on.
    QTest::newRow("Japanese") << QStringList{u"ja-JP"_s, u"ja-Jpan-JP"_s, u"ja"_s} << J << J
                              << u"ja_JP.UTF-8"_s;
    QTest::newRow("Japanese, no region") << QStringList{u"ja"_s} << J << J << u"ja"_s;
    QTest::newRow("C locale") << QStringList{u"C"_s} << J << E << u"C"_s;
    QTest::newRow("POSIX locale") << QStringList{u"POSIX"_s} << J << E << u"POSIX"_s;
    QTest::newRow("no locale at all") << QStringList{} << J << E << QString();
    QTest::newRow("an empty name") << QStringList{u""_s} << J << E << QString();
    QTest::newRow("US English") << QStringList{u"en-US"_s, u"en-Latn-US"_s, u"en"_s} << E << E
                                << u"en_US.UTF-8"_s;
    QTest::newRow("British English")
        << QStringList{u"en-GB"_s, u"en-Latn-GB"_s} << E << E << u"en_GB.UTF-8"_s;
    QTest::newRow("German") << QStringList{u"de-DE"_s, u"de-Latn-DE"_s, u"de"_s} << E << E
                            << u"de_DE.UTF-8"_s;
    QTest::newRow("Chinese, written in kanji too")
        << QStringList{u"zh-CN"_s, u"zh-Hans-CN"_s} << E << E << u"zh_CN.UTF-8"_s;
    QTest::newRow("Korean") << QStringList{u"ko-KR"_s} << E << E << u"ko_KR.UTF-8"_s;
    // LANGUAGE=ja:de and LANGUAGE=de:ja: only the first counts.
    QTest::newRow("Japanese before German")
        << QStringList{u"ja"_s, u"ja-JP"_s, u"de"_s, u"de-DE"_s} << J << J << u"de_DE.UTF-8"_s;
    // A LANGUAGE of a desktop's, under a C locale asked for before a command: the window
    // keeps its rule, the command line is not told a language.
    QTest::newRow("LANGUAGE=ja:en, LC_ALL=C")
        << QStringList{u"ja"_s, u"en"_s} << J << E << QStringLiteral("C");
    QTest::newRow("LANGUAGE=de, LANG=POSIX")
        << QStringList{u"de"_s} << E << E << QStringLiteral("POSIX");
    QTest::newRow("LANGUAGE=ja, LANG=C.UTF-8")
        << QStringList{u"ja"_s} << J << E << QStringLiteral("C.UTF-8");
    QTest::newRow("LANGUAGE=ja, no locale") << QStringList{u"ja"_s} << J << E << QString();
    QTest::newRow("German before Japanese")
        << QStringList{u"de"_s, u"de-DE"_s, u"ja"_s, u"ja-JP"_s} << E << E << u"ja_JP.UTF-8"_s;
}

void InterfaceLanguageTest::theFirstPreferredLanguageChooses()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(InterfaceLanguage, expected);
    QFETCH(InterfaceLanguage, commandLine);
    QFETCH(QString, messagesLocale);
    QCOMPARE(platform::interfaceLanguageFor(uiLanguages), expected);
    QCOMPARE(platform::commandLineLanguageFor(uiLanguages, messagesLocale), commandLine);
}

QTEST_GUILESS_MAIN(InterfaceLanguageTest)
#include "tst_interfacelanguage.moc"
