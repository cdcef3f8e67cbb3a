/*
 * Copies a bridge property value and everything inside it into a QVariant, then releases the
 * original. convert recurses through arrays and dictionaries, whose elements are borrowed, so only
 * the outermost value is released, by takeVariant. Text and bytes are copied, which leaves the
 * result independent of the bridge.
 */
#include "MacValues.h"

#include <QVariantList>
#include <QVariantMap>
#include <vector>

namespace vespera::platform::mac {

namespace {

// Property lists cannot loop, but a deep one is no property the program reads.
constexpr int kMaximumDepth = 32;

QVariant unreadable()
{
    return QVariant(QMetaType(QMetaType::Nullptr), nullptr);
}

QVariant convert(VespValueRef value, int depth)
{
    if (!value)
        return {};
    // The outermost value has depth 0, so depth 32 is still read and 33 is not. An array at depth
    // 32 keeps its length but has no readable elements, while a non-empty dictionary there becomes
    // unreadable as a whole, because its keys are at depth 33 too.
    if (depth > kMaximumDepth)
        return unreadable();
    switch (vesp_value_kind(value)) {
    case VespValueBoolean:
        return vesp_value_boolean(value);
    case VespValueInteger:
        return static_cast<qint64>(vesp_value_integer(value));
    case VespValueReal:
        return vesp_value_real(value);
    case VespValueString:
        return readBridgeString([value](char* buffer, long capacity) {
            return vesp_value_string(value, buffer, capacity);
        });
    case VespValueData: {
        const long length = vesp_value_data_length(value);
        const unsigned char* bytes = vesp_value_data_bytes(value);
        // Empty data is still a QByteArray, so it stays distinct from an absent value.
        if (length <= 0 || !bytes)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char*>(bytes), length);
    }
    case VespValueArray: {
        QVariantList list;
        const long count = vesp_value_count(value);
        list.reserve(count);
        for (long i = 0; i < count; ++i)
            list.append(convert(vesp_value_array_at(value, i), depth + 1));
        return list;
    }
    case VespValueDictionary: {
        const long count = vesp_value_count(value);
        std::vector<VespValueRef> keys(count), values(count);
        vesp_value_dictionary_entries(value, keys.data(), values.data());
        QVariantMap map;
        for (long i = 0; i < count; ++i) {
            const QVariant key = convert(keys[i], depth + 1);
            if (key.typeId() != QMetaType::QString)
                return unreadable();
            map.insert(key.toString(), convert(values[i], depth + 1));
        }
        return map;
    }
    default:
        return unreadable();
    }
}

} // namespace

QVariant takeVariant(VespValueRef value)
{
    QVariant result = convert(value, 0);
    vesp_value_release(value);
    return result;
}

} // namespace vespera::platform::mac
