#pragma once

#include "platform/SavePanel.h"

#include <QPointer>
#include <QWidget>

namespace vespera::platform {

// A modal QFileDialog for saving a plain-text file.
class QtSavePanel final : public SavePanel {
public:
    explicit QtSavePanel(QWidget* parent = nullptr);

    std::optional<QString> runModal(const QString& suggestedName) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace vespera::platform
