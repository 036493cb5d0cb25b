#pragma once

#include "panel/colourhistory.h"
#include "panel/contrastline.h"
#include "platform/clipboardreader.h"
#include "platform/colourvalue.h"
#include "platform/commandbutton.h"
#include "platform/form.h"
#include "platform/frame.h"
#include "platform/label.h"
#include "platform/line.h"
#include "platform/multilinetextbox.h"
#include "platform/scrollbar.h"
#include "platform/textbox.h"
#include "tools/regionpair.h"

#include <QString>
#include <QVariant>
#include <cstdint>

class QAction;
class QMenu;

namespace panel {

// The main window: the background and text colour groups, the input and preview boxes
// and the row of buttons leading to the other windows and tools.
//
// The controls keep the window's own short names; what each one is for the user:
//
//   colour group        background                 text colour
//   frame               Frame1 "背景色"            Frame2 "文字色"
//   赤/緑/青 captions   Label1, Label2, Label3     Label4, Label5, Label6
//   red/green/blue      HScroll1, 2, 3             HScroll4, 5, 6       (sliders, 0..255)
//   value captions      Label13, 14, 15 "Br："...  Label16, 17, 18 "Fr："...
//   channel values      Label19, 20, 21            Label22, 23, 24
//   "#" before the box  Label11                    Label12
//   six-digit code box  Text2                      Text4
//   name label          Label7 (name or #code)     Label8 (name or #code)
//   rule under it       Line2                      Line1
//   in the preview      Text3's back colour        Text3's text colour
//   routine             SCBER123                   SCBER456
//
// A slider's Change writes its value into its value label and runs its group's routine,
// which recolours the preview, composes the code and writes "#" and the code into the
// name label and the code into the code box; the code box's Change parses the code,
// moves the sliders and puts the colour's name, or the code, into the name label. The
// value captions, the value labels and Label7 answer a double-click with a short
// message box.
//
//   Label9    the preview font's name (the font chooser writes it)
//   Command1  "フォント": the font chooser, applied to the preview
//   Text1     the one-line input box; it and the preview mirror each other's text
//   Label10   "ImageView:", the caption over the preview
//   Command6  "スポイト": the screen dropper, for the background (right click: either group)
//   Text3     the preview: Text1's text in the two colours and the chosen font
//   Command3  "<": hides this window and shows the compact bar (windows::Form2) instead
//   Command2  "Info": the about box (windows::frmAbout)
//   Command5  "MEMO": starts a text editor for notes
//   Command4  "閉じる": saves the settings file and unloads the window, which ends
//             the run unless the about box is still open
//   ContrastLine1  under the buttons: the pair's contrast, with a menu of passing
//             colours, CSS copies and colour vision views of the preview
//
// The state shared by the colour routines and the font chooser:
//
//   F_NAME      the family name of the font last chosen for the preview
//   LABELX      the code handed to COLORNAME, and then its name or the code unchanged
//   COLOR1..6   the digit values of the code being composed or parsed, red high, red
//               low, green high, green low, blue high, blue low; code entry keeps the
//               high digits times 16. Both groups share them.
//   COLORX      the code character code entry read last: the character, or its value
//               10..15 when it is a letter
class Form1 : public platform::Form
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    // Background colour group: its frame with captions and sliders, the code box and
    // name label, the value captions and labels, the rule under it.
    platform::Frame *Frame1;
    platform::Label *Label1, *Label2, *Label3;
    platform::ScrollBar *HScroll1, *HScroll2, *HScroll3;
    platform::Label *Label11;
    platform::TextBox *Text2;
    platform::Label *Label7;
    platform::Label *Label13, *Label14, *Label15;
    platform::Label *Label19, *Label20, *Label21;
    platform::Line *Line2;

    // Text colour group, laid out as the background's.
    platform::Frame *Frame2;
    platform::Label *Label4, *Label5, *Label6;
    platform::ScrollBar *HScroll4, *HScroll5, *HScroll6;
    platform::Label *Label12;
    platform::TextBox *Text4;
    platform::Label *Label8;
    platform::Label *Label16, *Label17, *Label18;
    platform::Label *Label22, *Label23, *Label24;
    platform::Line *Line1;

    // The preview's font name and button, the input box, the dropper button and the preview.
    platform::Label *Label9;
    platform::CommandButton *Command1;
    platform::TextBox *Text1;
    platform::CommandButton *Command6;
    platform::Label *Label10;
    platform::MultiLineTextBox *Text3;

    // The bottom row: compact bar, about box, memo, save and close.
    platform::CommandButton *Command3;
    platform::CommandButton *Command2;
    platform::CommandButton *Command5;
    platform::CommandButton *Command4;

    // Under the bottom row: the contrast of the pair the sliders hold.
    ContrastLine *ContrastLine1;

    // Keys of the whole window, beside the design's controls: Ctrl+Shift+V pastes a CSS
    // colour or pair (Ctrl+V stays the text boxes' own paste).
    QAction *PasteAction;
    // Ctrl+D starts the dropper as the スポイト button does, for the background;
    // Ctrl+Shift+D starts it for the text colour. A right click on the button offers both.
    QAction *BackgroundDropperAction;
    QAction *TextDropperAction;
    QMenu *DropperMenu;
    // Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) undo and redo the colours, one step for each
    // action of the user on them; in the input and preview boxes they stay the boxes' own.
    QAction *UndoAction;
    QAction *RedoAction;
    // Ctrl+Shift+X swaps the text and background colours, as one step.
    QAction *SwapAction;
    // The window's keys, listed in the 提案 menu with the paste and the swap.
    QMenu *KeysMenu;

    // State shared by the colour routines and the font chooser (see above).
    QString F_NAME;
    QString LABELX;
    std::int16_t COLOR1 = 0, COLOR2 = 0, COLOR3 = 0, COLOR4 = 0, COLOR5 = 0, COLOR6 = 0;
    QVariant COLORX;

    // Compose the group's code from its sliders and show it (background, text colour).
    void SCBER123();
    void SCBER456();
    // Turns the code in LABELX into its colour name, or leaves it as it is.
    void COLORNAME();
    // Judges the pair the six sliders hold for the preview's font, on the contrast line.
    void showContrast();

    // Event handlers, one per control and event, named Control_Event.
    void HScroll1_Change();
    void HScroll2_Change();
    void HScroll3_Change();
    void HScroll4_Change();
    void HScroll5_Change();
    void HScroll6_Change();
    void Text1_Change();
    void Text2_Change();
    void Text3_Change();
    void Text4_Change();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void ContrastLine1_ProposalChosen(ContrastLine::Side side, const QString &code);
    void ContrastLine1_VisionChosen(vision::Viewer seenAs);
    void PasteAction_Triggered();
    void BackgroundDropperAction_Triggered();
    void TextDropperAction_Triggered();
    void Command6_ContextMenu(const QPoint &at);
    void UndoAction_Triggered();
    void RedoAction_Triggered();
    void SwapAction_Triggered();
    void KeysMenu_AboutToShow();
    // A code box's right-click menu: the box's own entries, then the CSS paste.
    void CodeBox_ContextMenu(platform::TextBox *box, const QPoint &at);

    // What the two groups show now.
    ColourState colourState() const;

    // Reads a colour or a pair of CSS declarations and enters each colour as its code, as
    // the paste does with the clipboard's text; a single colour goes to the group that
    // last had the focus. Tells the user and changes nothing when the text holds none.
    bool enterCssText(const QString &text);

protected:
    // Restores the panel from the settings file, then fills the input and preview boxes
    // and the font name label; the undo history starts there.
    void Form_Load() override;
    // A pasted single colour goes to the group of the slider or code box that had the
    // focus last.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One colour group's controls, for the code shared by the two groups.
    struct Group
    {
        platform::ScrollBar *red, *green, *blue;
        platform::TextBox *codeBox;
        platform::Label *nameLabel;
    };
    Group backgroundGroup() const;
    Group textGroup() const;
    // The colour groups' own controls, the six sliders and the two code boxes: what the
    // window watches of their events (focus, and where a user's action ends).
    QList<QWidget *> colourControls() const;

    // The construction in three parts: the controls in their places, their events, and
    // the labels' double-click messages.
    void buildControls();
    void wireEvents();
    void wireHelpMessages();
    // The shared body of SCBER123 and SCBER456, and of the two code boxes' Change.
    QString composeCode(const Group &group);
    void enterCode(const Group &group);
    // Starts the dropper; its pick goes into the group's code box, as a typed code does.
    void startDropper(bool toText);
    void Form3_Picked(bool toText, const QString &code);
    // A rectangle's pair: both groups, as two picks, in one undo step.
    void Form3_PickedPair(const QString &text, const QString &background,
                          tools::RegionDoubts doubts);

    // Ends the user's step under way: when the colours changed since the last step, the
    // state before it becomes an undo step.
    void endStep();
    // Brings the groups back to a state through their code boxes and sliders, so that
    // every notification runs as for a user's entry.
    void restoreColours(const ColourState &state);
    void restoreGroup(const Group &group, const int *sliders, const QString &code,
                      const QString &name);
    // The undo and redo steps of the colours.
    ColourHistory m_history;
    // The colours as the last step left them.
    ColourState m_settled;

    // Whether a pasted single colour goes to the text group: its slider or code box had
    // the focus last.
    bool m_pasteToText = false;
    // The paste's reading of the clipboard, which never waits long on its owner; a paste
    // pressed while one is still waiting is dropped.
    platform::ClipboardReader m_clipboard;
    void Clipboard_NoAnswer();
    // How many codes have been refused so far: a paste into a code box tells by it
    // whether the box refused what was pasted.
    int m_refusals = 0;
    // Ctrl+V or Shift+Insert into a code box: the box's own paste, then, when the box
    // refused the text and it reads as CSS, a word on the contrast line about Ctrl+Shift+V.
    void pasteIntoCodeBox(platform::TextBox *box);
    // Each value label shows its slider's value.
    void showValues();
    // Sets one group to a colour the dropper took (RRGGBB), through its code box, as one
    // part of an undo step the caller ends.
    void takePicked(bool toText, const QString &code);
    // How the preview draws its two colours: as they are, or as a viewer with a colour
    // vision deficiency sees them. The contrast line keeps its own (its figures follow
    // it); nothing else in the window does.
    vision::Viewer m_previewVision;
    platform::ColourValue previewColour(int red, int green, int blue) const;
};

} // namespace panel
