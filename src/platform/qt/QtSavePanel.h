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

    // Where the panel opens: the user's documents folder, or the home folder when there
    // is no documents folder.
    static QString startFolder();

private:
    QPointer<QWidget> m_parent;
};

} // namespace vespera::platform
