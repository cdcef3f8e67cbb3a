#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A directory laid out like /sys/class/leds, with LEDs whose files the test writes.
class LedTree {
public:
    QString root() const { return m_dir.path(); }

    void add(const QString& name, const QByteArray& brightness, const QByteArray& max)
    {
        // The directory has to come first, because opening a file for writing does not create
        // missing parents.
        QDir(m_dir.path()).mkdir(name);
        write(name, "brightness", brightness);
        write(name, "max_brightness", max);
    }
    void write(const QString& name, const char* attribute, const QByteArray& contents)
    {
        QFile file(path(name, attribute));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(contents);
    }
    // Trimmed, so a file holding "2\n" compares equal to "2".
    QByteArray read(const QString& name, const char* attribute) const
    {
        QFile file(path(name, attribute));
        file.open(QIODevice::ReadOnly);
        return file.readAll().trimmed();
    }
    QString path(const QString& name, const char* attribute) const
    {
        return root() + QLatin1Char('/') + name + QLatin1Char('/') + QLatin1String(attribute);
    }

private:
    QTemporaryDir m_dir;
};
