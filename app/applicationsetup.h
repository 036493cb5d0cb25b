#pragma once

#include "platform/fontconfigload.h"

namespace app {

// Once the application object is made, before any window: names the application after
// the program and its desktop entry, installs the interface's translation and the design
// font's substitutes, and makes the design font the application's default. The font
// configuration, read while the application was made, is waited for before the first
// font is looked up.
void setUpApplication(platform::FontConfigurationLoad &fontConfiguration);

} // namespace app
