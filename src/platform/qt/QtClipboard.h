#pragma once

#include "platform/Clipboard.h"

namespace vespera::platform {

// The system clipboard through QClipboard.
class QtClipboard final : public Clipboard {
public:
    void clear() override;
    void setText(const QString& text) override;
    QString text() const override;
};

} // namespace vespera::platform
