/*
 * Turns the messages recorded by the simulated Mac into short command texts that tests compare as
 * string lists. Both public functions walk the log from a given index and let describe() choose
 * and word the entries; one puts the time before each text.
 */
#include "CommandTrace.h"

#include <optional>

namespace vespera {

namespace {

// An empty result means the message is no listed command, and the callers skip it.
std::optional<QString> describe(const sim::SentMessage& m)
{
    // value(i) yields an invalid QVariant past the end, so a missing argument prints as 0 or
    // false.
    const QVariantList& a = m.arguments;
    const auto flag = [](const QVariant& v) { return v.toBool() ? "true" : "false"; };
    if (m.selector == QLatin1String("setBrightness:fadeSpeed:commit:forKeyboard:"))
        return QString::asprintf("set(%g, %lld)", static_cast<double>(a.value(0).toFloat()),
                                 a.value(1).toLongLong());
    if (m.selector == QLatin1String("setBrightness:forKeyboard:"))
        return QString::asprintf("jump(%g)", static_cast<double>(a.value(0).toFloat()));
    if (m.selector == QLatin1String("suspendIdleDimming:forKeyboard:"))
        return QString::asprintf("suspendIdleDimming(%s)", flag(a.value(0)));
    if (m.selector == QLatin1String("enableAutoBrightness:forKeyboard:"))
        return QString::asprintf("autoBrightness(%s)", flag(a.value(0)));
    return std::nullopt;
}

} // namespace

QStringList commandTrace(const sim::SimulatedMac& mac, double t0, std::size_t from)
{
    QStringList out;
    const auto& messages = mac.messages();
    // A start index at or past the end gives an empty list.
    for (std::size_t i = from; i < messages.size(); ++i)
        if (const auto text = describe(messages[i]))
            out.append(QString::asprintf("%.3f ", messages[i].time - t0) + *text);
    return out;
}

QStringList commandNames(const sim::SimulatedMac& mac, std::size_t from)
{
    QStringList out;
    const auto& messages = mac.messages();
    for (std::size_t i = from; i < messages.size(); ++i)
        if (const auto text = describe(messages[i]))
            out.append(*text);
    return out;
}

} // namespace vespera
