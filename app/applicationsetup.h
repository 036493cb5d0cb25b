#pragma once

namespace app {

// Once the application object is made, before any window: names the application after
// the program and its desktop entry, installs the interface's translation and the design
// font's substitutes, and makes the design font the application's default.
void setUpApplication();

} // namespace app
