/*
 * Installs itself as Qt's message handler and keeps the info messages of one category until it is
 * destroyed. Qt's handler is a plain function without user data, so a static pointer leads it to
 * the instance.
 */
#pragma once

#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstring>

namespace vespera {

// Collects the lines logged under the Updates category while it lives.
class UpdatesLogCapture {
public:
    UpdatesLogCapture()
        : m_previous(qInstallMessageHandler(&UpdatesLogCapture::handle))
    {
        s_current = this;
    }
    ~UpdatesLogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    UpdatesLogCapture(const UpdatesLogCapture&) = delete;
    UpdatesLogCapture& operator=(const UpdatesLogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // strcmp must not be given a null category. Messages that do not match are dropped, not
        // passed to the previous handler.
        if (s_current && context.category &&
            std::strcmp(context.category, "com.vesp.Updates") == 0 && type == QtInfoMsg)
            s_current->m_lines.append(message);
    }

    inline static UpdatesLogCapture* s_current = nullptr;
    QtMessageHandler m_previous;
    QStringList m_lines;
};

} // namespace vespera
