#pragma once

// Two panels, "old" and "new", that the fault tests save over each other. Each is a
// fixed point: restoring its file and saving again gives the same bytes.

#include "panel/form1.h"
#include "settings/settingsfile.h"

#include <QByteArray>

namespace settingstest {

inline const QByteArray OldFile = " 10 \r\n 20 \r\n 30 \r\n 40 \r\n 50 \r\n 60 \r\n"
                                  "0A141E\r\n28323C\r\nold back\r\nold text\r\n";
inline const QByteArray NewFile = " 200 \r\n 210 \r\n 220 \r\n 1 \r\n 2 \r\n 3 \r\n"
                                  "C8D2DC\r\n010203\r\nnew back\r\nnew text\r\n";
// The old panel with a text name label long enough to make its file three times as long.
inline const QByteArray LongFile = " 10 \r\n 20 \r\n 30 \r\n 40 \r\n 50 \r\n 60 \r\n"
                                   "0A141E\r\n28323C\r\nold back\r\nold text " +
                                   QByteArray(150, 'x') + "\r\n";

// Sets the panel's controls to what a file's lines hold, as a user would.
inline void showOnPanel(panel::Form1 &form, const QByteArray &file)
{
    const settings::SettingsRecord r = settings::parseSettings(file);
    (void)form.HScroll1->setValue(*r.backRed);
    (void)form.HScroll2->setValue(*r.backGreen);
    (void)form.HScroll3->setValue(*r.backBlue);
    (void)form.HScroll4->setValue(*r.textRed);
    (void)form.HScroll5->setValue(*r.textGreen);
    (void)form.HScroll6->setValue(*r.textBlue);
    form.Text2->setText(*r.backCode);
    form.Text4->setText(*r.textCode);
    form.Label7->setCaption(*r.backName);
    form.Label8->setCaption(*r.textName);
}

} // namespace settingstest
