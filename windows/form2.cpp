#include "windows/form2.h"

#include "panel/form1.h"
#include "platform/designfont.h"
#include "platform/twips.h"
#include "platform/windowedge.h"
#include "settings/panelsettings.h"
#include "tools/memolauncher.h"

#include <QCloseEvent>

namespace windows {

using namespace platform;

namespace {

// The name in capitals, two spaces between letters, four before the word BAR. The label
// is one letter wide, so each letter wraps to a line of its own and the name reads from
// top to bottom.
const QString BarCaption = QStringLiteral("P  I  G  M  O  R  A    B  A  R");

} // namespace

Form2::Form2(panel::Form1 &form1, QWidget *parent)
    // A tool window stays out of the taskbar; without a title hint it has no caption,
    // and with no close button hint no close box.
    : Form(parent, Qt::Tool | Qt::CustomizeWindowHint), m_form1(&form1)
{
    setObjectName(QStringLiteral("Form2"));
    setFont(designFont(9));
    setClientSizeTwips(270, 7170);
    // Its left edge lies a little off the screen.
    setPlaceTwips(-75, 15);

    Label1 = new Label(BarCaption, this);
    Label1->setFont(designFont(9.75, true));
    Label1->setPlaceTwips(80, 120, 300, 3375);

    Command3 = new CommandButton(QStringLiteral("MEMO"), this);
    placeTwips(Command3, 0, 5640, 255, 855);
    Command2 = new CommandButton(QStringLiteral("X"), this);
    placeTwips(Command2, 0, 6600, 255, 255);
    Command1 = new CommandButton(QStringLiteral(">"), this);
    placeTwips(Command1, 0, 6884, 255, 255);

    // Every control carries its design name as its object name.
    Label1->setObjectName(QStringLiteral("Label1"));
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1->setObjectName(QStringLiteral("Command1"));

    // What a screen reader says: the captions alone ("X", ">") do not tell what the
    // buttons do.
    Label1->setAccessibleName(QStringLiteral("PIGMORA BAR"));
    Command3->setAccessibleName(tr("メモ"));
    Command2->setAccessibleName(tr("保存して終了"));
    Command1->setAccessibleName(tr("メイン画面に戻る"));

    // The thin border of a tool window, drawn by the bar itself: no window manager
    // draws one without a title bar.
    new WindowEdge(this);

    connect(Command1, &CommandButton::Click, this, &Form2::Command1_Click);
    connect(Command2, &CommandButton::Click, this, &Form2::Command2_Click);
    connect(Command3, &CommandButton::Click, this, &Form2::Command3_Click);
}

// The bar is unloaded first; the hidden main window is still loaded, so the run goes on,
// and the main window comes back with every value it kept while it was hidden.
void Form2::Command1_Click()
{
    Unload();
    if (m_form1)
        m_form1->Show();
}

// With no other window loaded, unloading both windows ends the run.
void Form2::Command2_Click()
{
    if (m_form1) {
        // A failed save has told the user why; the run ends all the same, with a
        // non-zero exit status.
        if (!settings::savePanel(*m_form1))
            FormRuntime::setRunFailed();
        m_form1->Unload();
    }
    Unload();
}

void Form2::Command3_Click()
{
    tools::launchMemo(tools::memoEditors());
}

void Form2::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

} // namespace windows
