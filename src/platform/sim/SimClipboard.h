#pragma once

#include "platform/Clipboard.h"

#include <QStringList>

namespace vespera::sim {

// The simulated general pasteboard, with a record of the operations on it.
class SimClipboard final : public platform::Clipboard {
public:
    void clear() override
    {
        m_text.clear();
        m_operations << QStringLiteral("clear");
    }
    void setText(const QString& text) override
    {
        m_text = text;
        m_operations << QStringLiteral("setText");
    }
    QString text() const override { return m_text; }

    // "clear" and "setText", in the order they happened.
    const QStringList& operations() const { return m_operations; }

private:
    QString m_text;
    QStringList m_operations;
};

} // namespace vespera::sim
