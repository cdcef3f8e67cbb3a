#pragma once

#include <QString>
#include <optional>

namespace vespera::platform {

// A modal save panel for plain text, with folder creation allowed. Main thread only.
class SavePanel {
public:
    virtual ~SavePanel() = default;
    // The chosen file path, or none when the user cancels.
    virtual std::optional<QString> runModal(const QString& suggestedName) = 0;
};

} // namespace vespera::platform
