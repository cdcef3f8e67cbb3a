/*
 * Reads the main group of desktop entry files and converts command lines to and from Exec values,
 * which carry two layers of encoding. execValue() quotes each argument, joins them with spaces and
 * then applies the string escapes; splitExecValue() must undo these in reverse, string escapes
 * first and quotes second. parseMainGroup() leaves values raw, so an Exec value can go straight to
 * splitExecValue(), while other strings need unescapeString() first. The functions are static and
 * share no state.
 */
#include "DesktopEntry.h"

#include <algorithm>

namespace vespera::platform {

namespace {

const QString kMainGroup = QStringLiteral("Desktop Entry");

// An argument holding one of these must be quoted as a whole. '%' is not among them, since
// doubling it is enough.
bool isReservedInExec(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// Inside double quotes only these four take a backslash. Writing and splitting share this test so
// that they stay inverse to each other.
bool mustEscapeInQuotes(QChar c)
{
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

// Control characters a string value has no escape for.
bool isUnwritable(QChar c)
{
    if (c == u'\n' || c == u'\t' || c == u'\r')
        return false;
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

} // namespace

std::optional<QHash<QString, QString>> DesktopEntry::parseMainGroup(const QString& text)
{
    QHash<QString, QString> keys;
    bool inMain = false;
    bool seenMain = false;
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // The first header after the main group ends the scan, so keys of later groups never mix
        // in. A header without its closing bracket, met before or at that point, rejects the whole
        // text.
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']'))
                return std::nullopt;
            const QStringView name = trimmed.mid(1, trimmed.size() - 2);
            // A group may appear once; the main group's keys are the first group's.
            if (seenMain && inMain)
                break;
            inMain = name == kMainGroup;
            seenMain = seenMain || inMain;
            continue;
        }
        if (!inMain)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue; // not a key line: tolerated, as desktops do
        const QString key = line.left(equals).trimmed().toString();
        // Whitespace after '=' is not part of the value; trailing whitespace is.
        QStringView value = line.mid(equals + 1);
        while (!value.isEmpty() && (value.front() == u' ' || value.front() == u'\t'))
            value = value.mid(1);
        // The first of duplicate keys wins.
        if (!keys.contains(key))
            keys.insert(key, value.toString());
    }
    // A main group without keys gives an empty hash, which differs from having no main group at
    // all.
    if (!seenMain)
        return std::nullopt;
    return keys;
}

QString DesktopEntry::escapeString(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u' ' && i == 0)
            out += QStringLiteral("\\s"); // a leading space would be taken for layout
        else
            out += c;
    }
    return out;
}

QString DesktopEntry::unescapeString(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A lone backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // The escaped character is consumed here, so in "\\\\n" the first two backslashes become
        // one and the n stays a plain letter.
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out += u' ';
            break;
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '\\':
            out += u'\\';
            break;
        default: // not a string escape: left for the Exec quoting rules
            out += c;
            out += next;
        }
    }
    return out;
}

QString DesktopEntry::quoteExecArgument(const QString& argument)
{
    QString doubled = argument;
    doubled.replace(u'%', QStringLiteral("%%"));
    // An empty argument needs quotes too, or it would vanish between two spaces. Testing the
    // undoubled text is enough, as doubling '%' adds no reserved character.
    const bool needsQuotes =
        argument.isEmpty() || std::any_of(argument.begin(), argument.end(), isReservedInExec);
    if (!needsQuotes)
        return doubled;
    QString out = QStringLiteral("\"");
    // For example, a$b becomes "a\$b" with its quotes, and 50% never gets here: it was returned as
    // 50%%.
    for (const QChar c : doubled) {
        if (mustEscapeInQuotes(c))
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

std::optional<QString> DesktopEntry::execValue(const QStringList& commandLine)
{
    if (commandLine.isEmpty())
        return std::nullopt;
    const QString& program = commandLine.front();
    // Only the first word has this restriction; later arguments may be empty or contain '='.
    if (program.isEmpty() || program.contains(u'='))
        return std::nullopt;
    QStringList quoted;
    quoted.reserve(commandLine.size());
    for (const QString& argument : commandLine) {
        if (std::any_of(argument.begin(), argument.end(), isUnwritable))
            return std::nullopt;
        quoted << quoteExecArgument(argument);
    }
    // Escaping comes last and doubles the backslashes that quoting added: one backslash in an
    // argument ends up as four in the file.
    return escapeString(quoted.join(u' '));
}

std::optional<QStringList> DesktopEntry::splitExecValue(const QString& rawValue)
{
    const QString value = unescapeString(rawValue);
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    // inArgument records that an argument has begun even if current is still empty, which is how
    // "" yields an empty argument while a run of spaces yields none.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // "%%" is a literal percent, inside quotes or out.
        if (c == u'%' && i + 1 < value.size() && value.at(i + 1) == u'%') {
            current += c;
            inArgument = true;
            ++i;
            continue;
        }
        // Blanks inside quotes are ordinary text. A closing quote does not end the argument, so
        // a"b c"d is the single argument ab cd.
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < value.size() && mustEscapeInQuotes(value.at(i + 1))) {
                current += value.at(++i);
            } else {
                current += c;
            }
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == u'"')
            quoted = true;
        else
            current += c;
    }
    // The text ended inside an open quote, so the last argument has no certain end.
    if (quoted)
        return std::nullopt;
    // No blank follows the last argument, so it is added here.
    if (inArgument)
        arguments << current;
    return arguments;
}

} // namespace vespera::platform
