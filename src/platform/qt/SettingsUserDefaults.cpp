#include "SettingsUserDefaults.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace vespera::platform {

namespace {

bool readJson(QIODevice& device, QSettings::SettingsMap& map)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(device.readAll(), &error);
    // A damaged file reads as empty defaults rather than failing the program.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return true;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), it.value().toVariant());
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return device.write(QJsonDocument(object).toJson()) >= 0;
}

QSettings::Format jsonFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

QSettings::Format platformFormat()
{
#ifdef Q_OS_MACOS
    return QSettings::NativeFormat;
#else
    return jsonFormat();
#endif
}

} // namespace

SettingsUserDefaults::SettingsUserDefaults(const QString& organization, const QString& application)
    : m_settings(std::make_unique<QSettings>(platformFormat(), QSettings::UserScope, organization,
                                             application))
{}

SettingsUserDefaults::SettingsUserDefaults(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, jsonFormat()))
{}

QVariant SettingsUserDefaults::object(const QString& key) const
{
    return m_settings->value(key);
}

void SettingsUserDefaults::set(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

void SettingsUserDefaults::remove(const QString& key)
{
    m_settings->remove(key);
    m_settings->sync();
}

} // namespace vespera::platform
