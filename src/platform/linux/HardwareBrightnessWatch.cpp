#include "HardwareBrightnessWatch.h"

#include "BacklightLog.h"
#include "SysfsLed.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vespera::platform {

namespace {
// An attribute is a short line; anything longer is not one of ours.
constexpr int kAttributeReadLimit = 64;

enum class Read { value, nothingYet, failed };

// Reads the attribute from its start, which also settles the wake-up. The kernel answers
// ENODATA until the hardware has changed the LED once.
Read readAttribute(int fd, std::optional<int>& value)
{
    char buffer[kAttributeReadLimit];
    // A stand-in that cannot seek (a pipe) still reads from where it is.
    ::lseek(fd, 0, SEEK_SET);
    ssize_t n;
    do {
        n = ::read(fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno == ENODATA || errno == EAGAIN ? Read::nothingYet : Read::failed;
    // An attribute always holds a line; nothing at all is an end (a stand-in closed).
    if (n == 0)
        return Read::failed;
    value = SysfsLed::parseValue(QByteArray(buffer, static_cast<int>(n)));
    return Read::value;
}
} // namespace

std::unique_ptr<HardwareBrightnessWatch> HardwareBrightnessWatch::open(const QString& ledDirectory)
{
    const QByteArray path =
        QFile::encodeName(ledDirectory + QLatin1Char('/') + QLatin1String(kAttribute));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    // The first read arms it: until then poll() reports a change that never happened.
    std::optional<int> ignored;
    if (readAttribute(fd, ignored) == Read::failed) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<HardwareBrightnessWatch>(fd, QSocketNotifier::Exception);
}

HardwareBrightnessWatch::HardwareBrightnessWatch(int fd, QSocketNotifier::Type wakesOn,
                                                 QObject* parent)
    : QObject(parent)
    , m_fd(fd)
    , m_notifier(fd, wakesOn)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &HardwareBrightnessWatch::wokeUp);
}

HardwareBrightnessWatch::~HardwareBrightnessWatch()
{
    m_notifier.setEnabled(false);
    ::close(m_fd);
}

bool HardwareBrightnessWatch::isWatching() const
{
    return m_notifier.isEnabled();
}

void HardwareBrightnessWatch::wokeUp()
{
    std::optional<int> value;
    switch (readAttribute(m_fd, value)) {
    case Read::value:
        emit changed(value);
        break;
    case Read::nothingYet:
        emit changed(std::nullopt);
        break;
    case Read::failed:
        // A device that is gone wakes poll() for ever; the next re-read will tell the rest.
        m_notifier.setEnabled(false);
        qCWarning(lcBacklight).noquote()
            << "brightness_hw_changed can no longer be read; hardware changes are not watched";
        break;
    }
}

} // namespace vespera::platform
