#pragma once

#include "platform/UrlOpener.h"

namespace vespera::platform {

// Opens addresses with the desktop's default handler (QDesktopServices).
class QtUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};

} // namespace vespera::platform
