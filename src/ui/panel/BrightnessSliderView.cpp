/*
 * Shows the controller's brightness level in texts, a slider, a marker and buttons, and turns
 * input into new levels. The controller holds the level: the buttons, the arrow keys and the
 * slider call setLevel(), and the controller's signals come back through refresh(), which derives
 * the texts and colours from the level. The slider is both input and output, so sliderMoved()
 * compares its value with the controller's level to keep the two from driving each other in a
 * circle.
 */
#include "BrightnessSliderView.h"

#include "BorderedButton.h"
#include "LevelSlider.h"
#include "PanelSymbol.h"
#include "PanelText.h"
#include "SystemMinimumMarker.h"
#include "app/LevelText.h"
#include "engine/KeyboardBrightnessController.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QShortcut>
#include <cmath>

namespace vespera {

namespace {

using Controller = KeyboardBrightnessController;

// refresh() highlights the marker at exactly this level, not at those above or below it.
constexpr int kSystemMinimumLevel = Controller::kFirstStandardLevel;

QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The rounded design where the system has one; digits of the fallback are already of equal
// width.
QFont roundedFont(int pixelSize, QFont::Weight weight)
{
    QFont font = systemFont(pixelSize, weight);
    font.setFamilies({QStringLiteral("SF Pro Rounded"), QGuiApplication::font().family()});
    return font;
}

} // namespace

// The controller is kept by reference, so it must outlive the view.
BrightnessSliderView::BrightnessSliderView(KeyboardBrightnessController& controller,
                                           double systemMinimumFraction, SystemNaming naming,
                                           QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_systemMinimumFraction(systemMinimumFraction)
    , m_naming(std::move(naming))
{
    // Comes first, because the lines below and refresh() use the widgets it creates.
    buildLayout();
    connectController();
    // The slider is already connected, so a change of its value runs through sliderMoved(), which
    // finds it equal to the controller's level and sets nothing.
    m_slider->setValue(m_controller.currentLevel());
    // Needed as well when the level equals the slider's starting value, because then no
    // valueChanged signal arrives to record it.
    m_sliderValue = m_slider->value();
    refresh(false);
}

BrightnessSliderView::~BrightnessSliderView() = default;

QString BrightnessSliderView::shownZoneText(int level) const
{
    // Where a level cannot be made as it should, say so instead of promising it.
    const QString limitation = m_controller.levelLimitation(level);
    return limitation.isEmpty() ? LevelText::zone(level, m_naming) : limitation;
}

QString BrightnessSliderView::titleText(int level)
{
    return isSubMinimum(level) ? QStringLiteral("Night Vision Mode")
                               : QStringLiteral("Keyboard Brightness");
}

QString BrightnessSliderView::titleSymbol(int level)
{
    return isSubMinimum(level) ? QStringLiteral("eye") : QStringLiteral("moon.stars");
}

bool BrightnessSliderView::isSubMinimum(int level)
{
    // Level 0 does not count, so switching the light off brings back the ordinary title, symbol
    // and accent colour.
    return level >= 1 && level <= Controller::kMaxSubMinimumLevel;
}

PanelColor BrightnessSliderView::zoneColor(int level)
{
    return isSubMinimum(level) ? PanelColor::NightVision : PanelColor::Accent;
}

void BrightnessSliderView::buildLayout()
{
    const int level = m_controller.currentLevel();

    m_titleSymbol = new PanelSymbol(titleSymbol(level), kTitleSymbolSize, zoneColor(level),
                                    Symbols::Weight::Regular, this);
    m_titleSymbol->setObjectName(QStringLiteral("titleSymbol"));
    m_title = new PanelText(titleText(level), systemFont(kTitleFontSize, QFont::Bold),
                            PanelColor::Primary, this);
    m_title->setObjectName(QStringLiteral("title"));

    m_levelText =
        new PanelText(LevelText::level(level), roundedFont(kLevelFontSize, QFont::DemiBold),
                      PanelColor::Primary, this);
    m_levelText->setObjectName(QStringLiteral("levelText"));
    m_zoneText =
        new PanelText(shownZoneText(level), systemFont(kZoneFontSize), PanelColor::Secondary, this);
    m_zoneText->setObjectName(QStringLiteral("zoneText"));

    auto* lightMin = new PanelSymbol(QStringLiteral("light.min"), kRangeSymbolSize,
                                     PanelColor::Secondary, Symbols::Weight::Regular, this);
    m_slider = new LevelSlider(Controller::kMaxLevel, this);
    m_slider->setObjectName(QStringLiteral("slider"));
    m_slider->setAccessibleName(kSliderAccessibleName);
    // The function gets its own copy of the naming and so holds no pointer to this view.
    m_slider->setValueWords(&LevelText::level, [naming = m_naming](int value) {
        return LevelText::zone(value, naming);
    });
    auto* lightMax = new PanelSymbol(QStringLiteral("light.max"), kRangeSymbolSize,
                                     PanelColor::Secondary, Symbols::Weight::Regular, this);

    m_dimmer = new BorderedButton(BorderedButton::Style::Bordered,
                                  BorderedButton::ControlSize::Large, this);
    m_dimmer->setObjectName(QStringLiteral("dimmer"));
    // Minus and plus share one frame width, so the two step buttons are equally wide whatever the
    // width of their symbols.
    m_dimmer->setSymbol(QStringLiteral("minus"), Symbols::Weight::Regular, kStepButtonFrameWidth);
    m_dimmer->setAccessibleName(QStringLiteral("Dimmer"));
    m_power = new BorderedButton(BorderedButton::Style::Bordered,
                                 BorderedButton::ControlSize::Large, this);
    // The accessible name is set in refresh(), since it changes with the controller's state.
    m_power->setObjectName(QStringLiteral("power"));
    m_power->setSymbol(QStringLiteral("power"), Symbols::Weight::Semibold, kPowerButtonFrameWidth);
    m_brighter = new BorderedButton(BorderedButton::Style::Bordered,
                                    BorderedButton::ControlSize::Large, this);
    m_brighter->setObjectName(QStringLiteral("brighter"));
    m_brighter->setSymbol(QStringLiteral("plus"), Symbols::Weight::Regular, kStepButtonFrameWidth);
    m_brighter->setAccessibleName(QStringLiteral("Brighter"));

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(kTitleSpacing);
    titleRow->addWidget(m_titleSymbol, 0, Qt::AlignVCenter);
    titleRow->addWidget(m_title, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);

    auto* levelColumn = new QVBoxLayout;
    levelColumn->setSpacing(kLevelSpacing);
    levelColumn->addWidget(m_levelText, 0, Qt::AlignLeft);
    levelColumn->addWidget(m_zoneText, 0, Qt::AlignLeft);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->setSpacing(kSliderRowSpacing);
    sliderRow->setContentsMargins(0, 0, 0, kSliderRowBottomPadding);
    sliderRow->addWidget(lightMin, 0, Qt::AlignVCenter);
    // The only item in the row with a stretch factor, so the slider takes the width the two
    // symbols leave.
    sliderRow->addWidget(m_slider, 1, Qt::AlignVCenter);
    sliderRow->addWidget(lightMax, 0, Qt::AlignVCenter);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(kButtonSpacing);
    // Together with the equal stretch at the end of the row, this keeps the three buttons centred.
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_dimmer, 0, Qt::AlignVCenter);
    buttonRow->addWidget(m_power, 0, Qt::AlignVCenter);
    buttonRow->addWidget(m_brighter, 0, Qt::AlignVCenter);
    buttonRow->addStretch(1);

    auto* column = new QVBoxLayout;
    column->setSpacing(kRowSpacing);
    column->addLayout(titleRow);
    column->addLayout(levelColumn);
    column->addLayout(sliderRow);
    column->addLayout(buttonRow);

    auto* body = new QVBoxLayout(this);
    body->setSpacing(kBodySpacing);
    body->setContentsMargins(0, 0, 0, 0);
    body->addLayout(column);

    // Created last, so it lies over the slider.
    m_marker = new SystemMinimumMarker(m_systemMinimumFraction, m_naming.minimumMark(), this);
    m_marker->setObjectName(QStringLiteral("marker"));
    // The marker is in no layout, so it has to follow the slider by watching it move and resize.
    m_slider->installEventFilter(this);

    // valueChanged also reports changes made by keyboard, wheel or code, not just by dragging the
    // thumb.
    connect(m_slider, &QAbstractSlider::valueChanged, this, &BrightnessSliderView::sliderMoved);
    // Press and release mark the span in which currentLevelChanged() leaves the thumb alone.
    connect(m_slider, &QAbstractSlider::sliderPressed, this, [this] { setDragging(true); });
    connect(m_slider, &QAbstractSlider::sliderReleased, this, [this] { setDragging(false); });
    connect(m_dimmer, &QAbstractButton::clicked, this, &BrightnessSliderView::dimmer);
    connect(m_power, &QAbstractButton::clicked, this, &BrightnessSliderView::togglePower);
    connect(m_brighter, &QAbstractButton::clicked, this, &BrightnessSliderView::brighter);

    // By default a QShortcut works throughout the active window, so the arrow keys step the level
    // without the slider having the focus.
    m_dimmerShortcut = new QShortcut(QKeySequence(Qt::Key_Down), this);
    connect(m_dimmerShortcut, &QShortcut::activated, this, &BrightnessSliderView::dimmer);
    m_brighterShortcut = new QShortcut(QKeySequence(Qt::Key_Up), this);
    connect(m_brighterShortcut, &QShortcut::activated, this, &BrightnessSliderView::brighter);
}

void BrightnessSliderView::connectController()
{
    connect(&m_controller, &Controller::currentLevelChanged, this,
            &BrightnessSliderView::currentLevelChanged);
    // The power button's colour and name depend on isActive(), so a change of it needs a refresh
    // even if the level stays the same; in that case nothing animates.
    connect(&m_controller, &Controller::isActiveChanged, this, [this] { refresh(true); });
}

void BrightnessSliderView::refresh(bool animated)
{
    const int level = m_controller.currentLevel();
    const PanelColor zone = zoneColor(level);
    // A negative m_shownLevel means no level has been shown yet and counts as a new zone.
    // Otherwise the zone changes only on crossing an edge of the sub-minimum range, for example
    // from level 1 to 0.
    const bool zoneChanged = m_shownLevel < 0 || isSubMinimum(m_shownLevel) != isSubMinimum(level);
    const bool levelChanged = level != m_shownLevel;
    // Without a change of level the texts are set at once, so a refresh for another reason does
    // not roll a number into itself.
    const bool animate = animated && levelChanged;
    // Stored only after the comparisons above, which need the level shown before.
    m_shownLevel = level;

    m_titleSymbol->setContent(titleSymbol(level), zone, animate && zoneChanged);
    // The title is the same throughout a zone, so it fades only when the zone changes, while the
    // level and zone texts animate with each new level.
    m_title->setText(titleText(level),
                     animate && zoneChanged ? PanelText::Change::CrossFade
                                            : PanelText::Change::Instant,
                     PanelAnimation::zoneChange());
    m_levelText->setText(LevelText::level(level),
                         animate ? PanelText::Change::NumericRoll : PanelText::Change::Instant,
                         PanelAnimation::spring());
    m_zoneText->setText(shownZoneText(level),
                        animate ? PanelText::Change::CrossFade : PanelText::Change::Instant,
                        PanelAnimation::spring());
    m_slider->setTint(zone);
    m_marker->setHighlighted(level == kSystemMinimumLevel, animate);

    const bool active = m_controller.isActive();
    m_power->setContentColor(active ? zone : PanelColor::Secondary);
    // The name tells what a click will do, not the present state, in line with togglePower().
    m_power->setAccessibleName(active ? QStringLiteral("Turn off") : QStringLiteral("Turn on"));
}

void BrightnessSliderView::currentLevelChanged()
{
    // The texts follow the level during a drag too; only the thumb is left alone.
    refresh(true);
    // While the user holds the thumb, it stays under the pointer.
    if (!m_isDragging)
        m_slider->setValueAnimated(m_controller.currentLevel(), PanelAnimation::spring());
}

void BrightnessSliderView::sliderMoved(int value)
{
    // The value is recorded and announced before the controller hears of it, so listeners learn of
    // the slider's move ahead of the level change it causes.
    if (value != m_sliderValue) {
        m_sliderValue = value;
        emit sliderValueChanged();
    }
    // The write-back of a level change lands here too, and then matches currentLevel.
    const int level = static_cast<int>(std::trunc(m_sliderValue));
    // Ends the circle: setLevel() changes the level, currentLevelChanged() writes it to the
    // slider, and the resulting signal finds both equal here.
    if (level != m_controller.currentLevel())
        m_controller.setLevel(level);
}

void BrightnessSliderView::setDragging(bool dragging)
{
    if (dragging == m_isDragging)
        return;
    m_isDragging = dragging;
    emit isDraggingChanged();
}

void BrightnessSliderView::dimmer()
{
    // The controller, not this view, decides which level one step down leads to, so a step need
    // not be a difference of 1.
    m_controller.setLevel(m_controller.nextDistinctLevel(m_controller.currentLevel(), -1));
}

void BrightnessSliderView::brighter()
{
    m_controller.setLevel(m_controller.nextDistinctLevel(m_controller.currentLevel(), +1));
}

void BrightnessSliderView::togglePower()
{
    // Switching off means level 0. The level to come back to is the controller's
    // lastActiveLevel(), so the view has none of its own to keep in step.
    if (m_controller.isActive())
        m_controller.setLevel(0);
    else
        m_controller.setLevel(m_controller.lastActiveLevel());
}

void BrightnessSliderView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Puts the thumb on the current level directly, without the animated move used when the level
    // changes.
    m_slider->setValue(m_controller.currentLevel());
}

bool BrightnessSliderView::eventFilter(QObject* watched, QEvent* event)
{
    // The marker and the slider are both children of this view, so the slider's geometry is
    // already in the coordinates the marker needs.
    if (watched == m_slider && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        m_marker->coverSlider(m_slider->geometry());
    // The event is not consumed, so the slider still handles its own move or resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace vespera
