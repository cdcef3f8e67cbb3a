#pragma once

#include "Appearance.h"

#include <QObject>

namespace vespera {

// Follows the application palette and tells when the light or dark appearance changes,
// so views that resolve adaptive colours can repaint. A widget can also just repaint on
// QEvent::PaletteChange; this is for objects that are not widgets or that cache colours.
class AppearanceWatcher : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark NOTIFY appearanceChanged)

public:
    explicit AppearanceWatcher(QObject* parent = nullptr);

    Appearance appearance() const { return m_appearance; }
    bool isDark() const { return m_appearance == Appearance::Dark; }

signals:
    void appearanceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    Appearance m_appearance;
};

} // namespace vespera
