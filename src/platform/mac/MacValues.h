#pragma once

#include "platform/mac/bridge/MacBridge.h"

#include <QString>
#include <QVariant>

namespace vespera::platform::mac {

// A bridge value as the registry interfaces hand values on: bool, qint64, double, QString,
// QByteArray, QVariantList, QVariantMap (string keys only). Anything else, a table with a key
// that is not a string among them, is a valid QVariant of no such type. Null gives an
// invalid QVariant. The value is released afterwards.
QVariant takeVariant(VespValueRef value);

// Reads a string the bridge writes into a buffer of the caller's (size first, then text).
template <typename Read> QString readBridgeString(Read read)
{
    const long size = read(nullptr, 0);
    if (size <= 0)
        return {};
    QByteArray buffer(size, '\0');
    if (read(buffer.data(), size) <= 0)
        return {};
    return QString::fromUtf8(buffer.constData()); // up to the first NUL
}

} // namespace vespera::platform::mac
