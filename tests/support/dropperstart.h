#pragma once

// Starting the dropper as a user does, with a click on its button in the main window.

#include "panel/form1.h"
#include "tools/dropperfixture.h"
#include "tools/form3.h"

#include <QTest>

// The overlay the click brought up, once the window system has it on the screen; null
// if none came up or it was never shown.
inline tools::Form3 *startDropper(panel::Form1 &form)
{
    QTest::mouseClick(form.Command6, Qt::LeftButton);
    tools::Form3 *form3 = openDropper();
    return form3 && QTest::qWaitForWindowExposed(form3) ? form3 : nullptr;
}
