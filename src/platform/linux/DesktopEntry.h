#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace vespera::platform {

// The syntax of freedesktop.org desktop entry files, as far as a login item needs it:
// writing keys of the "Desktop Entry" group and reading them back.
class DesktopEntry {
public:
    // The keys of the "Desktop Entry" group with their raw (still escaped) values.
    // Localised keys ("Name[de]") are kept under their full name. None when the text has
    // no such group.
    static std::optional<QHash<QString, QString>> parseMainGroup(const QString& text);

    // The escapes of string values: \s \n \t \r \\ (and back).
    static QString escapeString(const QString& value);
    static QString unescapeString(const QString& value);

    // One argument of an Exec command line, quoted when it holds a reserved character and
    // with '%' doubled; the result still needs escapeString() to become a value.
    static QString quoteExecArgument(const QString& argument);
    // The Exec value (already string-escaped) for a command line; none when it cannot be
    // written: the program contains "=", or an argument a control character without escape.
    static std::optional<QString> execValue(const QStringList& commandLine);
    // The arguments of an Exec value as the desktop would run them; none when the quoting
    // is malformed.
    static std::optional<QStringList> splitExecValue(const QString& rawValue);
};

} // namespace vespera::platform
