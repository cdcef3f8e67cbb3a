/*
 * Routes Qt's process-wide message handler to the innermost living capture and stores the messages
 * whose category equals its own. Captures nest: each one remembers the handler and the capture
 * that were in place before it, so they must be destroyed in reverse order of creation. While one
 * lives, messages of other categories are dropped, not passed to the outer capture or the earlier
 * handler.
 */
#pragma once

#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace vespera {

// Collects the lines logged under one category while it lives, from any thread.
class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QString text;
        friend bool operator==(const Line&, const Line&) = default;
        friend void PrintTo(const Line& line, std::ostream* os)
        {
            *os << "{" << int(line.type) << ", \"" << line.text.toStdString() << "\"}";
        }
    };

    explicit LogCapture(std::string category)
        : m_category(std::move(category))
    {
        // The pointer is set before the handler is installed, so the first message to reach
        // handle() already finds this capture.
        m_outer = s_current;
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = m_outer;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const
    {
        // Returns a copy made under the lock, so the caller can walk it while other threads still
        // log.
        std::lock_guard guard(m_mutex);
        return m_lines;
    }
    // The texts of the lines of one level, in order.
    QStringList texts(QtMsgType type = QtInfoMsg) const
    {
        std::lock_guard guard(m_mutex);
        QStringList result;
        for (const Line& line : m_lines)
            if (line.type == type)
                result.append(line.text);
        return result;
    }
    void clear()
    {
        std::lock_guard guard(m_mutex);
        m_lines.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        LogCapture* self = s_current;
        // The null check comes before the comparison, because comparing a std::string with a null
        // pointer is undefined.
        if (!self || !context.category || self->m_category != context.category)
            return;
        std::lock_guard guard(self->m_mutex);
        self->m_lines.push_back({type, text});
    }

    inline static LogCapture* s_current = nullptr;
    LogCapture* m_outer = nullptr;
    std::string m_category;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

} // namespace vespera
