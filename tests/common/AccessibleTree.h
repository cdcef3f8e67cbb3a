#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace vespera::test {

// One node of a window's accessibility tree, as assistive technology is given it.
struct AccessibleNode {
    int depth = 0;
    QObject* object = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString value;
    QString description;
    bool invisible = false;
    int childCount = 0;
};

// Walks the tree from an object's accessible interface, depth first.
inline std::vector<AccessibleNode> accessibleTree(QObject* root)
{
    std::vector<AccessibleNode> nodes;
    const auto walk = [&nodes](auto& self, QAccessibleInterface* iface, int depth) -> void {
        if (iface == nullptr || !iface->isValid())
            return;
        nodes.push_back({depth, iface->object(), iface->role(), iface->text(QAccessible::Name),
                         iface->text(QAccessible::Value), iface->text(QAccessible::Description),
                         static_cast<bool>(iface->state().invisible), iface->childCount()});
        for (int i = 0; i < iface->childCount(); ++i)
            self(self, iface->child(i), depth + 1);
    };
    walk(walk, QAccessible::queryAccessibleInterface(root), 0);
    return nodes;
}

// The tree as text, one node a line, for a failure message.
inline QString dump(const std::vector<AccessibleNode>& nodes)
{
    QStringList lines;
    for (const AccessibleNode& n : nodes) {
        lines << QString(2 * n.depth, QLatin1Char(' ')) +
                     QStringLiteral("%1 role=0x%2 name=\"%3\" value=\"%4\"%5")
                         .arg(QString::fromLatin1(n.object ? n.object->metaObject()->className()
                                                           : "?"))
                         .arg(static_cast<int>(n.role), 0, 16)
                         .arg(n.name, n.value,
                              n.invisible ? QStringLiteral(" invisible") : QString());
    }
    return lines.join(QLatin1Char('\n'));
}

// Nodes that a screen reader would stop at and find nothing to read: visible leaves
// with neither a name nor a value.
inline std::vector<AccessibleNode> silentLeaves(const std::vector<AccessibleNode>& nodes)
{
    std::vector<AccessibleNode> silent;
    for (const AccessibleNode& n : nodes) {
        if (!n.invisible && n.childCount == 0 && n.name.isEmpty() && n.value.isEmpty())
            silent.push_back(n);
    }
    return silent;
}

} // namespace vespera::test
