/*
 * Owns an open library handle until destruction, and turns class names into lookup results or
 * brightness clients through the bridge.
 */
#include "MacDynamicFramework.h"

#include "platform/mac/MacKeyboardBrightnessClient.h"

#include <string>

namespace vespera::platform::mac {

MacDynamicFramework::MacDynamicFramework(VespLibraryRef library)
    : m_library(library)
{}

MacDynamicFramework::~MacDynamicFramework()
{
    vesp_library_close(m_library);
}

ClassLookup MacDynamicFramework::lookUpClass(std::string_view className) const
{
    // A string_view need not end in a null byte, so it is copied for the C call.
    switch (vesp_class_lookup(std::string(className).c_str())) {
    case VespClassFound:
        return ClassLookup::Found;
    case VespClassNotAnObject:
        return ClassLookup::NotAnObjectClass;
    // Any other bridge result is treated as a missing class.
    default:
        return ClassLookup::Missing;
    }
}

std::unique_ptr<KeyboardBrightnessClient>
MacDynamicFramework::makeInstance(std::string_view className)
{
    VespClientRef client = vesp_client_make(std::string(className).c_str());
    if (!client)
        return nullptr;
    return std::make_unique<MacKeyboardBrightnessClient>(client);
}

} // namespace vespera::platform::mac
