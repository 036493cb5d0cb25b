// libFuzzer target for the settings reader: any bytes at all must read without a
// crash or a sanitizer report, and whatever is read must survive being written and
// read again.

#include "settings/settingsfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const settings::SettingsRecord record = settings::parseSettings(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QByteArray written = settings::writeSettings(record);
    // Numbers written as " 7 " can make a file that was just under the limit go over it.
    if (written.size() <= settings::MaxSettingsBytes &&
        !(settings::parseSettings(written) == record))
        std::abort();
    return 0;
}
