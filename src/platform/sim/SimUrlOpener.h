#pragma once

#include "platform/UrlOpener.h"

#include <QList>

namespace vespera::sim {

// Records the addresses the program opened.
class SimUrlOpener final : public platform::UrlOpener {
public:
    bool open(const QUrl& url) override
    {
        m_opened << url;
        return true;
    }
    const QList<QUrl>& opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
};

} // namespace vespera::sim
