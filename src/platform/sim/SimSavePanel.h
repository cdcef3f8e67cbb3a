#pragma once

#include "platform/SavePanel.h"

#include <QStringList>

namespace vespera::sim {

// A save panel that answers as scripted: a path, or cancel (the default).
class SimSavePanel final : public platform::SavePanel {
public:
    std::optional<QString> runModal(const QString& suggestedName) override
    {
        m_suggestedNames << suggestedName;
        return m_answer;
    }

    void answerWith(std::optional<QString> path) { m_answer = std::move(path); }
    // One entry per time the panel was shown.
    const QStringList& suggestedNames() const { return m_suggestedNames; }

private:
    std::optional<QString> m_answer;
    QStringList m_suggestedNames;
};

} // namespace vespera::sim
