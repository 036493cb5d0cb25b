#pragma once

namespace cli {

struct Command;

// --pick: the dropper with no main window; prints the picked colour (0), nothing after
// Esc (1), a message when the screens cannot be read (2). With --pair, a rectangle's text
// and background colours on one line, or as one JSON object with the estimate's marks.
int runPick(int &argc, char **argv, const Command &command);

// The copy of the program that holds a picked colour on the clipboard.
int runHoldClipboard(int &argc, char **argv, const Command &command);

} // namespace cli
