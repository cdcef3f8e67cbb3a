#pragma once

#include <QString>

namespace vespera::platform {
class BundleInfo;
}

namespace vespera {

// The program's version as the user sees it: the bundle's short version string, or "1.0"
// when the bundle has none. Read once when the object is made and kept, so every place
// that shows it agrees for the life of the process.
class AppVersion {
public:
    static inline const QString kFallback = QStringLiteral("1.0");

    explicit AppVersion(const platform::BundleInfo& bundle);

    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace vespera
