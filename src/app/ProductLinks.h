#pragma once

#include <QString>
#include <QUrl>

namespace vespera {

// The product's own web pages and contact address. They are settings of the build
// (VESPERA_CHANGELOG_URL, VESPERA_SUPPORT_URL, VESPERA_CONTACT_EMAIL), so a fork or a
// rebranded build changes them without touching the code.
class ProductLinks {
public:
    static QUrl changelogUrl();
    static QUrl supportUrl();
    static QString contactEmail();
};

} // namespace vespera
