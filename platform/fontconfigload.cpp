#include "platform/fontconfigload.h"

#include <fontconfig/fontconfig.h>

namespace platform {

// FcInit() reads the configuration into fontconfig's current one, the one Qt's font
// database then finds already there.
FontConfigurationLoad::FontConfigurationLoad() : m_thread([] { FcInit(); }) {}

FontConfigurationLoad::~FontConfigurationLoad()
{
    wait();
}

void FontConfigurationLoad::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace platform
