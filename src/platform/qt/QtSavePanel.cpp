#include "QtSavePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace vespera::platform {

QtSavePanel::QtSavePanel(QWidget* parent)
    : m_parent(parent)
{}

QString QtSavePanel::startFolder()
{
    // The documents folder is named even where it was never made; a dialog opened on a
    // missing folder falls back to the working directory, which means nothing to the user.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

std::optional<QString> QtSavePanel::runModal(const QString& suggestedName)
{
    QFileDialog dialog(m_parent.data());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QFileDialog::tr("Plain text (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Creating folders is allowed as long as the dialog is not read-only (the default).
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setDirectory(startFolder());
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return std::nullopt;
    return files.front();
}

} // namespace vespera::platform
