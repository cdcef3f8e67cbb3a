#pragma once

#include <QPointer>
#include <QWidget>

namespace vespera {

// The keyboard focus ring of one part of a window: a two-point line in the brand gradient,
// two points outside the focused control's outline. It is a see-through overlay on top of
// `scope`, so a control never has to leave room for it, and it moves, fades and hides with
// whatever it rings. Only controls that describe their outline (FocusOutline) get a ring.
class FocusRing : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kGap = 2;
    static constexpr qreal kWidth = 2;

    // When the ring first shows: with the focus, where only the keyboard moves it (the
    // settings); or once Tab has been pressed, where a default control is focused as the
    // window opens (the onboarding), so no ring greets a person who has not used the keys.
    enum class Shows { withFocus, afterTab };

    explicit FocusRing(QWidget* scope, Shows shows = Shows::withFocus);

    // The control ringed now; null while the ring is hidden.
    QWidget* target() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* focused);
    void place();
    void watch(QWidget* widget, bool on);

    QWidget* m_scope;
    QPointer<QWidget> m_target;
    bool m_tabbed;
};

} // namespace vespera
