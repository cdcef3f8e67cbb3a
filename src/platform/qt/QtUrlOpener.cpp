/*
 * Passes a valid URL to the desktop and returns false for an invalid one without trying.
 */
#include "QtUrlOpener.h"

#include <QDesktopServices>

namespace vespera::platform {

bool QtUrlOpener::open(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace vespera::platform
