/*
 * Turns the three build settings into the product's links; each must be a string literal, and
 * compilation stops with an error if one is undefined.
 */
#include "app/ProductLinks.h"

#if !defined(VESPERA_CHANGELOG_URL) || !defined(VESPERA_SUPPORT_URL) ||                            \
    !defined(VESPERA_CONTACT_EMAIL)
#error "The product links come from the build settings"
#endif

namespace vespera {

QUrl ProductLinks::changelogUrl()
{
    return QUrl(QStringLiteral(VESPERA_CHANGELOG_URL));
}

QUrl ProductLinks::supportUrl()
{
    return QUrl(QStringLiteral(VESPERA_SUPPORT_URL));
}

QString ProductLinks::contactEmail()
{
    return QStringLiteral(VESPERA_CONTACT_EMAIL);
}

} // namespace vespera
