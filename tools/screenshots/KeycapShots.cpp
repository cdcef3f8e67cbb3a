// The keycap controls of the settings window, state by state, and its backdrop.
#include "Shots.h"
#include "ui/kit/VespBrand.h"
#include "ui/settings/ActionKey.h"
#include "ui/settings/KeycapToggle.h"
#include "ui/settings/SettingsBackground.h"
#include "ui/settings/SwitchRow.h"
#include "ui/settings/TimeKey.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <functional>

namespace vespera {

namespace {

// Builds each keycap control in a chosen state and takes its picture without a user or an event
// loop. The table in `controls()` says how to make a control, how wide it is, what it sits on and
// which states to show; `registerAll` turns the table into named functions. When one runs, `shoot`
// puts a fresh control on a `Stage`, sends it made-up pointer events, carries its animations to
// their end and grabs the result. The functions refer to the table's entries, so the table must
// stay unchanged once it is built.
constexpr int kMargin = 24;
// For the pictures of a single state; the sheets that compare states are drawn at 1.0.
constexpr qreal kDetailRatio = 2.0;
// Widths the controls get in the settings window's rows.
constexpr int kActionKeyWidth = 88;
constexpr int kTimeKeyWidth = 58;
constexpr int kRowWidth = 440;
constexpr int kToggleWidth = 231;

// The lit states are chosen when the control is made, the others afterwards through `setEnabled`
// and events; `shoot` does the mapping.
enum class State { Normal, Hover, Lit, LitHover, Pressed, Disabled, DisabledLit };

// The text ends up in picture names and captions. There is no default label, so a compiler can
// warn when a new state is not handled.
const char* stateName(State s)
{
    switch (s) {
    case State::Normal:
        return "normal";
    case State::Hover:
        return "hover";
    case State::Lit:
        return "lit";
    case State::LitHover:
        return "lit-hover";
    case State::Pressed:
        return "pressed";
    case State::Disabled:
        return "disabled";
    case State::DisabledLit:
        return "disabled-lit";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// The control on the surface it sits on in the window, with room for its glow.
class Stage : public QWidget {
public:
    // The stage becomes the control's parent through the layout and deletes it with itself, so
    // callers must not delete the control. The stage's width is the control's plus twice the
    // margin: 58 + 2 × 24 = 106.
    Stage(KeycapButton* control, int width, QColor surface)
        : m_surface(surface)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        layout->addWidget(control);
        control->setFixedWidth(width);
        // Must come before `show()`, or a real window would open.
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        resize(sizeHint());
        // Applies the geometry at once. The control needs its final size before the events, whose
        // position is taken from the middle of its rectangle.
        layout->activate();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_surface); }

private:
    QColor m_surface;
};

// The event is delivered directly and handled before the call returns; the real pointer is neither
// moved nor consulted.
void hover(QWidget* w)
{
    const QPointF at = w->rect().center();
    QEnterEvent enter(at, w->mapToGlobal(at), w->mapToGlobal(at));
    QApplication::sendEvent(w, &enter);
}

// No release follows, so the control is still held down when the picture is taken.
void press(QWidget* w)
{
    const QPointF at = w->rect().center();
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(w, &down);
}

// Jumps to the end instead of waiting, since no event loop advances the animations here. Only
// animations that are children of the widget, at any depth, are found.
void settle(QWidget* w)
{
    for (auto* a : w->findChildren<QVariantAnimation*>())
        if (a->state() == QAbstractAnimation::Running)
            a->setCurrentTime(a->duration());
}

struct Control {
    const char* name;
    // Returns a new control without a parent, which the `Stage` then takes over. A control that
    // cannot be lit ignores the argument.
    std::function<KeycapButton*(bool lit)> make;
    int width;
    QColor surface;
    std::vector<State> states;
};

// Built on the first call, which happens during static initialization. Only colours and factories
// are stored at that point; the widgets themselves need a `QApplication` and so are made later,
// inside `shoot`.
const std::vector<Control>& controls()
{
    static const std::vector<Control> all = {
        {"actionkey",
         [](bool) { return new ActionKey("ladybug", "Report a Bug", [] {}); },
         kActionKeyWidth,
         VespBrand::background(),
         {State::Normal, State::Hover, State::Pressed, State::Disabled}},
        {"switchrow",
         [](bool lit) { return new SwitchRow("Wake only for keystrokes", {}, lit); },
         kRowWidth,
         VespBrand::subtleBg(),
         {State::Normal, State::Hover, State::Lit, State::Pressed, State::Disabled,
          State::DisabledLit}},
        {"timekey",
         [](bool lit) { return new TimeKey("System", QStringLiteral("1 min"), lit, [] {}); },
         kTimeKeyWidth,
         VespBrand::subtleBg(),
         {State::Normal, State::Hover, State::Lit, State::LitHover, State::Pressed}},
        {"toggle",
         [](bool lit) {
             return new KeycapToggle("power", "Launch at login", "Ready whenever your Mac starts",
                                     lit);
         },
         kToggleWidth,
         VespBrand::background(),
         {State::Normal, State::Hover, State::Lit, State::LitHover, State::Pressed}},
    };
    return all;
}

// Makes a new control for every picture, so no hover or press carries over from one state to the
// next. Pressed, for example, is an unlit control that gets an enter event and then a press.
QImage shoot(const Control& c, State s, qreal ratio)
{
    const bool lit = s == State::Lit || s == State::LitHover || s == State::DisabledLit;
    KeycapButton* control = c.make(lit);
    Stage stage(control, c.width, c.surface);
    // Disabling the stage disables the control in it, and does so before any event arrives.
    if (s == State::Disabled || s == State::DisabledLit)
        stage.setEnabled(false);
    // The disabled states get the enter event too, so their pictures show how the control looks
    // with the pointer over it.
    if (s == State::Hover || s == State::LitHover || s == State::Pressed || s == State::Disabled ||
        s == State::DisabledLit)
        hover(control);
    if (s == State::Pressed)
        press(control);
    // After the events, because these can start the animations; otherwise a picture could catch a
    // control halfway between two looks.
    settle(control);
    return shots::grab(stage, ratio);
}

// Adds a strip for the text below the image and keeps the image's pixel ratio. An image of 272 ×
// 160 pixels at ratio 2 is 136 × 80 points, and the result is 136 × 98 points, or 272 × 196
// pixels.
QImage captioned(const QImage& image, const QString& caption)
{
    const qreal ratio = image.devicePixelRatio();
    constexpr int captionHeight = 18;
    const QSize logical = (QSizeF(image.size()) / ratio).toSize();
    QImage out((QSizeF(logical.width(), logical.height() + captionHeight) * ratio).toSize(),
               QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so the image, the font size and the text rectangle all count in points.
    out.setDevicePixelRatio(ratio);
    out.fill(QColor(0x30, 0x30, 0x38));
    QPainter p(&out);
    p.drawImage(QPointF(0, 0), image);
    QFont f;
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, logical.height(), logical.width(), captionHeight), Qt::AlignCenter,
               caption);
    return out;
}

std::vector<shots::Registration> registerAll()
{
    std::vector<shots::Registration> r;
    // `c` refers to an entry of the static table and may be captured by reference; `s` is a loop
    // variable and has to be copied.
    for (const Control& c : controls()) {
        for (State s : c.states) {
            r.emplace_back(QStringLiteral("keycap-%1-%2@2x")
                               .arg(QLatin1String(c.name), QLatin1String(stateName(s))),
                           [&c, s] { return shoot(c, s, kDetailRatio); });
            r.emplace_back(QStringLiteral("keycap-%1-%2@2x")
                               .arg(QLatin1String(c.name), QLatin1String(stateName(s))),
                           [&c, s] { return shoot(c, s, kDetailRatio); });
        }
        // Every state side by side, to compare them.
        r.emplace_back(QStringLiteral("keycap-%1-states").arg(QLatin1String(c.name)), [&c] {
            std::vector<QImage> cells;
            for (State s : c.states)
                cells.push_back(captioned(shoot(c, s, 1.0), QLatin1String(stateName(s))));
            // The limit is 176: the keys of 88 and 58 are set side by side, while the rows of 440
            // and the toggles of 231 are stacked.
            const bool wide = c.width > 2 * kActionKeyWidth;
            return wide ? shots::column(cells, 4, QColor(0x80, 0x80, 0x80))
                        : shots::row(cells, 4, QColor(0x80, 0x80, 0x80));
        });
    }

    // Long titles shrink to 85 % and are then cut, always on one line.
    r.emplace_back(QStringLiteral("keycap-long-titles"), [] {
        std::vector<QImage> cells;
        for (const char* title :
             {"Diagnostics", "Diagnostic Report", "Save the Diagnostic Report"}) {
            // A throwaway entry that reuses `shoot`. Name and states stay empty because only
            // `registerAll` reads them, and the entry need not outlive the call.
            Control c{
                "",
                [title](bool) { return new ActionKey("doc.text.magnifyingglass", title, [] {}); },
                kActionKeyWidth,
                VespBrand::background(),
                {}};
            cells.push_back(shoot(c, State::Normal, 1.0));
        }
        for (const char* title : {"10 s", "10 minutes", "Ten whole minutes"}) {
            Control c{"",
                      [title](bool) { return new TimeKey(title, {}, false, [] {}); },
                      kTimeKeyWidth,
                      VespBrand::subtleBg(),
                      {}};
            cells.push_back(shoot(c, State::Normal, 1.0));
        }
        return shots::row(cells, 4, QColor(0x80, 0x80, 0x80));
    });

    r.emplace_back(QStringLiteral("settings-background"), [] {
        // Needs no `Stage`: it has no pointer states, and its size is given outright.
        SettingsBackground background;
        background.resize(520, 560);
        return shots::grab(background);
    });
    return r;
}

// Runs `registerAll` at program start and keeps the registrations until exit. The table is
// completed first and therefore destroyed after them, so their references stay valid.
const std::vector<shots::Registration> kKeycapShots = registerAll();

} // namespace

} // namespace vespera
