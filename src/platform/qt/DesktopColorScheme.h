#pragma once

#include <QDBusMessage>
#include <QObject>
#include <optional>

namespace vespera::platform {

// The desktop's light or dark preference, from the XDG desktop portal's settings
// (org.freedesktop.appearance color-scheme) on the session bus: 0 no preference, 1 dark,
// 2 light. Read once without blocking and then followed as the desktop changes it. Empty
// while unknown: no session bus, no portal, or no such setting.
class DesktopColorScheme : public QObject {
    Q_OBJECT

public:
    explicit DesktopColorScheme(QObject* parent = nullptr);

    std::optional<unsigned> scheme() const { return m_scheme; }

signals:
    void schemeChanged();

private slots:
    // SettingChanged(s group, s key, v value)
    void settingChanged(const QDBusMessage& message);

private:
    void read(const QString& method);
    void setScheme(const QVariant& value);

    std::optional<unsigned> m_scheme;
};

} // namespace vespera::platform
