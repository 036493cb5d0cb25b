#include "process/interfacelanguage.h"

#include <QtTest>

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
    QTest::newRow("Japanese") << QStringList{"ja-JP", "ja-Jpan-JP", "ja"} << J << J
                              << QString("ja_JP.UTF-8");
    QTest::newRow("Japanese, no region") << QStringList{"ja"} << J << J << QString("ja");
    QTest::newRow("C locale") << QStringList{"C"} << J << E << QString("C");
    QTest::newRow("POSIX locale") << QStringList{"POSIX"} << J << E << QString("POSIX");
    QTest::newRow("no locale at all") << QStringList{} << J << E << QString();
    QTest::newRow("an empty name") << QStringList{""} << J << E << QString();
    QTest::newRow("US English") << QStringList{"en-US", "en-Latn-US", "en"} << E << E
                                << QString("en_US.UTF-8");
    QTest::newRow("British English")
        << QStringList{"en-GB", "en-Latn-GB"} << E << E << QString("en_GB.UTF-8");
    QTest::newRow("German") << QStringList{"de-DE", "de-Latn-DE", "de"} << E << E
                            << QString("de_DE.UTF-8");
    QTest::newRow("Chinese, written in kanji too")
        << QStringList{"zh-CN", "zh-Hans-CN"} << E << E << QString("zh_CN.UTF-8");
    QTest::newRow("Korean") << QStringList{"ko-KR"} << E << E << QString("ko_KR.UTF-8");
    // LANGUAGE=ja:de and LANGUAGE=de:ja: only the first counts.
    QTest::newRow("Japanese before German")
        << QStringList{"ja", "ja-JP", "de", "de-DE"} << J << J << QString("de_DE.UTF-8");
    // A LANGUAGE of a desktop's, under a C locale asked for before a command: the window
    // keeps its rule, the command line is not told a language.
    QTest::newRow("LANGUAGE=ja:en, LC_ALL=C")
        << QStringList{"ja", "en"} << J << E << QStringLiteral("C");
    QTest::newRow("LANGUAGE=de, LANG=POSIX")
        << QStringList{"de"} << E << E << QStringLiteral("POSIX");
    QTest::newRow("LANGUAGE=ja, LANG=C.UTF-8")
        << QStringList{"ja"} << J << E << QStringLiteral("C.UTF-8");
    QTest::newRow("LANGUAGE=ja, no locale") << QStringList{"ja"} << J << E << QString();
    QTest::newRow("German before Japanese")
        << QStringList{"de", "de-DE", "ja", "ja-JP"} << E << E << QString("ja_JP.UTF-8");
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
