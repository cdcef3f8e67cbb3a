/*
 * Keeps a mark on a widget as a dynamic property and lets it decide which accessible interface Qt
 * gets. The first mark installs a factory for the whole process; the factory reads the mark of the
 * object it is asked about and either builds a MarkedAccessible or returns null, which leaves the
 * object to Qt's other factories.
 */
#include "AccessibleRole.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace vespera {

namespace {

constexpr const char* kMarkProperty = "vesperaAccessibleRole";

enum class Mark { None, Decorative, StaticText };

Mark markOf(const QObject* object)
{
    const QVariant v = object->property(kMarkProperty);
    // A widget that was never marked has no such property, and the invalid variant reads as None.
    return v.isValid() ? static_cast<Mark>(v.toInt()) : Mark::None;
}

class MarkedAccessible : public QAccessibleWidget {
public:
    MarkedAccessible(QWidget* widget, Mark mark)
        : QAccessibleWidget(widget, mark == Mark::StaticText ? QAccessible::StaticText
                                                             : QAccessible::NoRole)
        , m_mark(mark)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Static text keeps the widget's ordinary state; only decoration is changed.
        if (m_mark == Mark::Decorative) {
            s.invisible = true;
            s.focusable = false;
        }
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (m_mark == Mark::Decorative)
            return {};
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            // Looked up on every query, with an explicit accessible name winning over the
            // property.
            return name.isEmpty() ? widget()->property("text").toString() : name;
        }
        return QAccessibleWidget::text(t);
    }

    // A mark covers what the widget paints: nothing of it is a child of its own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    Mark m_mark;
};

// The class name is ignored because the mark alone decides, so subclasses need no entry of their
// own.
QAccessibleInterface* create(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    const Mark mark = markOf(widget);
    return mark == Mark::None ? nullptr : new MarkedAccessible(widget, mark);
}

void mark(QWidget* widget, Mark mark)
{
    // A static local is initialised once, so marking many widgets still installs one factory.
    static const bool installed = [] {
        QAccessible::installFactory(&create);
        return true;
    }();
    Q_UNUSED(installed)
    widget->setProperty(kMarkProperty, static_cast<int>(mark));
}

} // namespace

void AccessibleRole::markDecorative(QWidget* widget)
{
    mark(widget, Mark::Decorative);
}

void AccessibleRole::markStaticText(QWidget* widget)
{
    mark(widget, Mark::StaticText);
}

} // namespace vespera
