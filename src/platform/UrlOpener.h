#pragma once

#include <QUrl>

namespace vespera::platform {

// Opens a web address in the default browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl& url) = 0;
};

} // namespace vespera::platform
