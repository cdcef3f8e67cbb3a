#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QVariantList>

class PrivateBus;

// python-dbusmock serving a template (one of its own, or a file of ours) on a private bus.
class DbusMock {
public:
    // template: a dbusmock template name or a path; parameters: JSON for -p, or empty.
    DbusMock(PrivateBus& bus, const QString& busName, const QString& templateName,
             const QString& parameters = {});
    // A plain mock object: name, path, interface, and nothing else until methods are added.
    static DbusMock plain(PrivateBus& bus, const QString& busName, const QString& path,
                          const QString& interface);
    ~DbusMock();
    DbusMock(DbusMock&& other) noexcept;
    DbusMock& operator=(DbusMock&&) = delete;

    // True once the mock owns its name on the bus.
    bool isReady() const { return m_ready; }

    // A call on the mock's bus (blocking); error replies come back as such.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {});
    // org.freedesktop.DBus.Mock.EmitSignal on the given object.
    void emitSignal(const QString& path, const QString& interface, const QString& name,
                    const QString& signature, const QVariantList& arguments);

    // The templates of our own, next to the test sources.
    static QString ownTemplate(const QString& fileName);

private:
    DbusMock(PrivateBus& bus, const QString& busName, const QStringList& arguments);

    QString m_busName;
    QDBusConnection m_connection;
    QProcess* m_process;
    bool m_ready = false;
};
