#include "platform/interfacelanguage.h"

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

    const auto J = InterfaceLanguage::Japanese, E = InterfaceLanguage::English;
    // What QLocale::uiLanguages() lists for LANG=ja_JP.UTF-8, for LANG=C or unset, and so on.
    QTest::newRow("Japanese") << QStringList{"ja-JP", "ja-Jpan-JP", "ja"} << J;
    QTest::newRow("Japanese, no region") << QStringList{"ja"} << J;
    QTest::newRow("C locale") << QStringList{"C"} << J;
    QTest::newRow("POSIX locale") << QStringList{"POSIX"} << J;
    QTest::newRow("no locale at all") << QStringList{} << J;
    QTest::newRow("an empty name") << QStringList{""} << J;
    QTest::newRow("US English") << QStringList{"en-US", "en-Latn-US", "en"} << E;
    QTest::newRow("British English") << QStringList{"en-GB", "en-Latn-GB"} << E;
    QTest::newRow("German") << QStringList{"de-DE", "de-Latn-DE", "de"} << E;
    QTest::newRow("Chinese, written in kanji too") << QStringList{"zh-CN", "zh-Hans-CN"} << E;
    QTest::newRow("Korean") << QStringList{"ko-KR"} << E;
    // LANGUAGE=ja:de and LANGUAGE=de:ja: only the first counts.
    QTest::newRow("Japanese before German") << QStringList{"ja", "ja-JP", "de", "de-DE"} << J;
    QTest::newRow("German before Japanese") << QStringList{"de", "de-DE", "ja", "ja-JP"} << E;
}

void InterfaceLanguageTest::theFirstPreferredLanguageChooses()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(InterfaceLanguage, expected);
    QCOMPARE(platform::interfaceLanguageFor(uiLanguages), expected);
}

QTEST_GUILESS_MAIN(InterfaceLanguageTest)
#include "tst_interfacelanguage.moc"
