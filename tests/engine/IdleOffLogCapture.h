/*
 * Replaces Qt's process-wide message handler for its lifetime and keeps the info lines of one
 * category, found through a static pointer because the handler is a plain function. Captures must
 * therefore not overlap unless the inner one is gone before the outer is used again.
 */
#pragma once

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstring>

namespace vespera {

// Collects the lines logged under the IdleOff category while it lives.
class IdleOffLogCapture {
public:
    IdleOffLogCapture()
        : m_previous(qInstallMessageHandler(&IdleOffLogCapture::handle))
    {
        s_current = this;
    }
    ~IdleOffLogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    IdleOffLogCapture(const IdleOffLogCapture&) = delete;
    IdleOffLogCapture& operator=(const IdleOffLogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    // Other messages are dropped, not passed to the previous handler, so they print nothing during
    // a capture.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (s_current && context.category &&
            std::strcmp(context.category, "com.vesp.IdleOff") == 0 && type == QtInfoMsg)
            s_current->m_lines.append(message);
    }

    inline static IdleOffLogCapture* s_current = nullptr;
    QtMessageHandler m_previous;
    QStringList m_lines;
};

} // namespace vespera
