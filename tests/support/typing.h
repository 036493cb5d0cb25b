#pragma once

#include <QTest>

// Types any text into a widget, one key event per character. QTest::keyClicks takes
// only Latin-1 characters; a user types Japanese and full-width characters too.
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
