#pragma once

// Readable GoogleTest output for the Qt types tests compare most. Without these, gtest
// treats QString and QStringList as containers of QChar and prints code units one by one.
// Include this header in every test file that compares these types, before any assertion,
// so every translation unit of a test program prints them the same way.

#include <QDebug>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

// Qt's types live in the global namespace here (no QT_NAMESPACE), so argument-dependent
// lookup finds these overloads from inside gtest.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            *os << ", ";
        PrintTo(list.at(i), os);
    }
    *os << '}';
}

// As qDebug() shows it, e.g. QVariant(int, 5) or QVariant(QString, "on").
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    QString text;
    QDebug(&text).nospace() << value;
    *os << text.toStdString();
}
