#pragma once

#include "platform/designfont.h"

#include <QApplication>
#include <QTest>

// Like QTEST_MAIN, and also installs the font substitutions the application installs.
#define PIGMORA_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        QApplication::setQuitOnLastWindowClosed(false);                                            \
        platform::installDesignFontSubstitutes();                                                  \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
