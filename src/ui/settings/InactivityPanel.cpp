/*
 * Shows and edits how long the keyboard may stay idle before its backlight goes off, and what may
 * wake it. The time keys go through choose(), which updates the panel and passes the choice to the
 * settings or the idle monitor; the two switches write their settings directly. refresh() derives
 * what the keys and rows show from m_choice, the system timeout and m_keystrokesOnly, and
 * announces derived values that changed. Showing the panel reloads the stored values through
 * load(), and paintEvent() draws the title and divider into items placed by the layout.
 */
#include "InactivityPanel.h"

#include "SwitchRow.h"
#include "TimeKey.h"
#include "app/SystemNaming.h"
#include "app/TimeoutText.h"
#include "engine/IdleOffMonitor.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/Settings.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/PaintedItem.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/VespBrand.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vespera {

namespace {

QFont titleFont()
{
    return OneLineText::systemFont(InactivityPanel::kTitlePixelSize, QFont::DemiBold);
}

// Equal, with "not a number" equal to itself, so a change is announced only once.
bool sameTimeout(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

InactivityPanel::InactivityPanel(KeyboardBrightnessController& controller,
                                 platform::Settings& settings, const SystemNaming& naming,
                                 QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_settings(settings)
    , m_titleText(tr("Turn backlight off after inactivity"))
    , m_symbolItem(new PaintedItem(Symbols::size(kTitleSymbol, kTitleSymbolPointSize)))
    , m_titleItem(new PaintedItem(QSize(), Qt::Horizontal))
    , m_dividerItem(new PaintedItem(QSize(0, kDividerHeight), Qt::Horizontal))
    , m_keystrokesRow(new SwitchRow(tr("Wake only for keystrokes"), std::nullopt, false, this))
    , m_ignoreExternalRow(new SwitchRow(tr("Ignore external keyboards"), std::nullopt, false, this))
{
    // Where the input cannot tell keystrokes or the built-in keyboard apart, the row that depends
    // on it shows the reason, and refresh() keeps that row disabled whatever the timeout.
    if (const IdleOffMonitor* monitor = m_controller.idleMonitor()) {
        const platform::IdleInput::Abilities abilities = monitor->inputAbilities();
        m_tellsKeystrokes = abilities.tellsKeystrokes;
        m_tellsBuiltInKeyboard = abilities.tellsBuiltInKeyboard;
        if (!m_tellsKeystrokes)
            m_keystrokesRow->setDetail(abilities.whyNot);
        if (!m_tellsBuiltInKeyboard)
            m_ignoreExternalRow->setDetail(abilities.whyNot);
    }

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);

    auto* title = new QHBoxLayout;
    title->setSpacing(kTitleSpacing);
    m_titleItem->setSizeHint(OneLineText::naturalSize(m_titleText, titleFont()));
    m_titleItem->setMinimumWidth(0);
    m_titleItem->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->addItem(m_symbolItem);
    title->addItem(m_titleItem);
    stack->addLayout(title);

    // Seven keys of equal width; each takes the row's height, that of the system key with
    // its two lines.
    auto* times = new QHBoxLayout;
    times->setSpacing(kTimeRowSpacing);
    // The system key must come first and the fixed times after it in the order of kFixedTimeouts,
    // since refresh() matches key i with timeout i - 1. The detail given here is replaced by
    // refresh() at the end of the constructor.
    auto* system = new TimeKey(
        tr("System"), TimeoutText::label(0), true, [this] { chooseSystem(); }, this);
    system->setToolTip(naming.systemTimeoutHint());
    m_timeKeys << system;
    for (const double seconds : kFixedTimeouts)
        m_timeKeys << new TimeKey(
            TimeoutText::label(seconds), std::nullopt, false,
            [this, seconds] { chooseTimeout(seconds); }, this);
    for (TimeKey* key : std::as_const(m_timeKeys)) {
        key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        times->addWidget(key, 1);
    }
    stack->addLayout(times);

    stack->addItem(m_dividerItem);

    auto* wake = new QVBoxLayout;
    wake->setSpacing(kWakeOptionSpacing);
    wake->addWidget(m_keystrokesRow);
    auto* dependent = new QHBoxLayout;
    dependent->setSpacing(0);
    dependent->addSpacing(kDependentIndent);
    dependent->addWidget(m_ignoreExternalRow);
    wake->addLayout(dependent);
    stack->addLayout(wake);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The painted title names the group of controls.
    setAccessibleName(m_titleText);

    // The rows ask; the panel decides and shows the value it keeps.
    connect(m_keystrokesRow, &SwitchRow::toggled, this, &InactivityPanel::setKeystrokesOnly);
    connect(m_ignoreExternalRow, &SwitchRow::toggled, this,
            &InactivityPanel::setIgnoreExternalKeyboards);
    if (IdleOffMonitor* idle = monitor())
        connect(idle, &IdleOffMonitor::systemTimeoutDidChange, this, &InactivityPanel::refresh);

    // Recorded before the first refresh(), so that it finds no difference and emits no change
    // signals during construction.
    m_shownEffectiveTimeout = effectiveTimeout();
    m_shownWakeOptionsEnabled = wakeOptionsEnabled();
    refresh();
}

InactivityPanel::~InactivityPanel() = default;

IdleOffMonitor* InactivityPanel::monitor() const
{
    return m_controller.idleMonitor();
}

double InactivityPanel::systemTimeout() const
{
    const IdleOffMonitor* idle = monitor();
    // Without a monitor the system's timeout counts as 0, which leaves the wake options disabled
    // until a time above 0 is chosen.
    return idle ? idle->systemTimeout() : 0;
}

QVariant InactivityPanel::choiceValue() const
{
    return m_choice ? QVariant(*m_choice) : QVariant();
}

double InactivityPanel::effectiveTimeout() const
{
    return m_choice.value_or(systemTimeout());
}

bool InactivityPanel::wakeOptionsEnabled() const
{
    // A timeout that is not above 0 never turns the keys off, whatever the stored value.
    return effectiveTimeout() > 0;
}

void InactivityPanel::chooseSystem()
{
    choose(std::nullopt);
}

void InactivityPanel::chooseTimeout(double seconds)
{
    choose(seconds);
}

// The panel takes the choice first, so the keys answer at once even without a monitor; in that
// case nothing is stored and the next load() goes back to the system key.
void InactivityPanel::choose(std::optional<double> timeout)
{
    setChoice(timeout);
    IdleOffMonitor* idle = monitor();
    if (!idle)
        return;
    // A new choice reaches the monitor through the settings; the key already chosen, pressed
    // again, still counts as the person's activity.
    if (m_settings.idleOffTimeout() == timeout)
        idle->settingsChanged(true);
    else
        m_settings.setIdleOffTimeout(timeout);
}

void InactivityPanel::load()
{
    const IdleOffMonitor* idle = monitor();
    setChoice(idle ? idle->customTimeout() : std::nullopt);
    // These setters write a changed value back to the settings it was just read from, so the
    // stored value stays the same.
    setKeystrokesOnly(m_settings.wakeOnlyForKeystrokes());
    setIgnoreExternalKeyboards(m_settings.ignoreExternalKeyboards());
}

void InactivityPanel::setChoice(std::optional<double> choice)
{
    // The second test runs only when both sides hold a value or both are empty, so m_choice is
    // never read while empty. Going from no choice to 0 is a change; NaN to NaN is not.
    const bool changed =
        choice.has_value() != m_choice.has_value() || (choice && !sameTimeout(*choice, *m_choice));
    m_choice = choice;
    if (!changed)
        return;
    refresh();
    emit choiceChanged();
}

void InactivityPanel::setKeystrokesOnly(bool on)
{
    if (on == m_keystrokesOnly)
        return;
    // The member changes before the row does, so a toggled signal caused by setOn() would end at
    // the check above instead of looping.
    m_keystrokesOnly = on;
    m_keystrokesRow->setOn(on);
    m_settings.setWakeOnlyForKeystrokes(on);
    // The external keyboards row is enabled only while this option is on, so the rows are worked
    // out again.
    refresh();
    emit keystrokesOnlyChanged();
}

void InactivityPanel::setIgnoreExternalKeyboards(bool on)
{
    if (on == m_ignoreExternalKeyboards)
        return;
    m_ignoreExternalKeyboards = on;
    m_ignoreExternalRow->setOn(on);
    m_settings.setIgnoreExternalKeyboards(on);
    emit ignoreExternalKeyboardsChanged();
}

void InactivityPanel::refresh()
{
    TimeKey& system = systemKey();
    system.setDetail(TimeoutText::label(systemTimeout()));
    system.setSelected(!m_choice);
    // With no choice the fixed keys are all cleared. A choice that equals none of the fixed times
    // selects no key at all.
    for (qsizetype i = 1; i < m_timeKeys.size(); ++i)
        m_timeKeys[i]->setSelected(m_choice &&
                                   *m_choice == kFixedTimeouts[static_cast<std::size_t>(i - 1)]);

    const bool enabled = wakeOptionsEnabled();
    m_keystrokesRow->setEnabled(enabled && m_tellsKeystrokes);
    m_ignoreExternalRow->setEnabled(enabled && m_keystrokesOnly && m_tellsBuiltInKeyboard);

    const double effective = effectiveTimeout();
    if (!sameTimeout(effective, m_shownEffectiveTimeout)) {
        // Stored before the signal, so a receiver that leads back into refresh() does not set off
        // the same signal again.
        m_shownEffectiveTimeout = effective;
        emit effectiveTimeoutChanged();
    }
    if (enabled != m_shownWakeOptionsEnabled) {
        m_shownWakeOptionsEnabled = enabled;
        emit wakeOptionsEnabledChanged();
    }
}

void InactivityPanel::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // The position is -1 when the focus widget is no time key, or there is none, and the key press
    // then goes to the default handling.
    const qsizetype at = m_timeKeys.indexOf(qobject_cast<TimeKey*>(focusWidget()));
    if (step == 0 || at < 0 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Focus stops at the ends rather than wrapping: Left on the first key gives -1, clamped to 0.
    // This handler moves only the focus and leaves the choice alone.
    const qsizetype next = std::clamp<qsizetype>(at + step, 0, m_timeKeys.size() - 1);
    m_timeKeys[next]->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void InactivityPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    load();
}

void InactivityPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF frame = rect();
    QColor fill = VespBrand::subtleBg();
    fill.setAlphaF(static_cast<float>(kBackgroundOpacity));
    painter.fillPath(ContinuousRoundedRect::path(frame, kCornerRadius), fill);
    // The outline lies inside the edge.
    const qreal inset = kBorderWidth / 2;
    painter.setPen(QPen(VespBrand::border(), kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so half its width is taken off each side; the radius
    // shrinks by the same amount to keep the corners in line with the fill. A border 1 px wide has
    // its path 0.5 px inside the frame.
    painter.drawPath(ContinuousRoundedRect::path(frame.adjusted(inset, inset, -inset, -inset),
                                                 kCornerRadius - inset));

    const QRectF symbolBox = m_symbolItem->rect();
    QLinearGradient gradient(symbolBox.topLeft(), symbolBox.topRight());
    gradient.setColorAt(0, VespBrand::purple());
    gradient.setColorAt(1, VespBrand::cyan());
    Symbols::paint(painter, kTitleSymbol, symbolBox.center(), kTitleSymbolPointSize, gradient);

    OneLineText::paint(painter, m_titleItem->rect(), Qt::AlignLeft, m_titleText, titleFont(),
                       VespBrand::text());

    painter.fillRect(m_dividerItem->rect(), VespBrand::border());
}

} // namespace vespera
