#pragma once

#include <thread>

namespace platform {

// Reads the system's font configuration (fontconfig's configuration files and the
// caches of every installed face) on a thread of its own, from construction on. The
// first font a window asks for needs it; read while the application connects to the
// display and loads its platform plugin, which mostly waits on the X server, it is
// ready when the first font is looked up instead of holding that look-up up.
class FontConfigurationLoad
{
public:
    FontConfigurationLoad();
    ~FontConfigurationLoad();
    FontConfigurationLoad(const FontConfigurationLoad &) = delete;
    FontConfigurationLoad &operator=(const FontConfigurationLoad &) = delete;

    // Returns once the configuration is read. Call it before anything looks a font up:
    // a look-up that came first would read the configuration a second time.
    void wait();

private:
    std::thread m_thread;
};

} // namespace platform
