/*
 * Stands in for a mail program: while available, compose() stores its arguments as one message and
 * reports success. Nothing is sent or shown.
 */
#pragma once

#include "platform/MailComposer.h"

#include <QStringList>
#include <vector>

namespace vespera::sim {

// An e-mail service that records the messages it was asked to compose.
class SimMailComposer final : public platform::MailComposer {
public:
    struct Message {
        QStringList recipients;
        QString subject;
        QString body;
        QString attachmentPath;
        // Compares all four fields, including the order of recipients, so a test can check a
        // message in one step.
        bool operator==(const Message&) const = default;
    };

    bool isAvailable() const override { return m_available; }
    bool compose(const QStringList& recipients, const QString& subject, const QString& body,
                 const QString& attachmentPath) override
    {
        // A refused request is not recorded, so messages() lists accepted ones only.
        if (!m_available)
            return false;
        m_messages.push_back({recipients, subject, body, attachmentPath});
        return true;
    }

    void setAvailable(bool available) { m_available = available; }
    const std::vector<Message>& messages() const { return m_messages; }

private:
    bool m_available = true;
    std::vector<Message> m_messages;
};

} // namespace vespera::sim
