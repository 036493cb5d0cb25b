#pragma once

// What the dropper tests share: finding the open overlay and clearing away one that a
// failed test left up.

#include "tools/form3.h"

#include <QApplication>
#include <QList>
#include <QPointer>

// The loaded overlay, if the dropper is up.
inline tools::Form3 *openDropper()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form3 = qobject_cast<tools::Form3 *>(w); form3 && form3->isLoaded())
            return form3;
    }
    return nullptr;
}

// A failed test may leave the overlay up; it must not outlive the main window.
// Deleting one overlay takes its other windows with it: collect first.
inline void deleteLeftOverDroppers()
{
    QList<QPointer<tools::Form3>> left;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form3 = qobject_cast<tools::Form3 *>(w))
            left.append(form3);
    }
    qDeleteAll(left);
}
