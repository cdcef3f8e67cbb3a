/*
 * Opens a library and hands its handle to a MacDynamicFramework, which closes it; a failed open
 * returns null.
 */
#include "MacDynamicLoader.h"

#include "platform/mac/MacDynamicFramework.h"
#include "platform/mac/bridge/MacBridge.h"

namespace vespera::platform::mac {

std::unique_ptr<DynamicFramework> MacDynamicLoader::open(const std::string& path, int mode)
{
    VespLibraryRef library = vesp_library_open(path.c_str(), mode);
    if (!library)
        return nullptr;
    return std::make_unique<MacDynamicFramework>(library);
}

} // namespace vespera::platform::mac
