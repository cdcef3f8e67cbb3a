/*
 * Builds the panel from stacked rows and keeps the optional ones, the backlight status, the update
 * row and the automatic-update question, in step with the application. Signals from the controller
 * and the update reminder lead to handlers that set the text, show or hide the row, and call
 * contentChanged() to fit the panel to its new height. Each opening runs appeared(), which starts
 * the state, reads the device and decides whether to ask the question. An answer is stored and the
 * question fades out, leaving the layout only when the fade has ended.
 */
#include "MenuBarContentView.h"

#include "BorderedButton.h"
#include "BrightnessSliderView.h"
#include "MenuBarContentDelegate.h"
#include "PanelColor.h"
#include "PanelDivider.h"
#include "PanelSymbol.h"
#include "PanelText.h"
#include "PanelTransition.h"
#include "app/AppState.h"
#include "app/UpdateReminder.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/BundleInfo.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "platform/UpdateFramework.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QShowEvent>
#include <QVariantAnimation>

namespace vespera {

namespace {

QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

BorderedButton* smallButton(BorderedButton::Style style, const QString& title, QWidget* parent)
{
    auto* button = new BorderedButton(style, BorderedButton::ControlSize::Small, parent);
    button->setText(title);
    return button;
}

} // namespace

// The updater may be null. The question is then not shown, and Install only brings the update
// windows forward.
MenuBarContentView::MenuBarContentView(AppState& appState, MenuBarContentDelegate& delegate,
                                       platform::Updater* updater, UpdateReminder& updateReminder,
                                       QuitFunction quit, bool reduceTransparency, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_delegate(delegate)
    , m_updater(updater)
    , m_updateReminder(updateReminder)
    , m_quit(std::move(quit))
    , m_reduceTransparency(reduceTransparency)
{
    // Only the height varies with the content; sizeHint() works it out for this width.
    setFixedWidth(kPanelWidth);

    m_slider = new BrightnessSliderView(m_appState.brightnessController(), kSystemMinimumFraction,
                                        m_appState.systemNaming(), this);
    m_slider->setObjectName(QStringLiteral("brightnessSlider"));

    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(kSpacing);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->addWidget(m_slider);
    m_status = new PanelText(QString(), systemFont(kDetailFontSize), PanelColor::Secondary, this);
    m_status->setObjectName(QStringLiteral("backlightStatus"));
    m_status->setWordWrap(true);
    // Hidden explicitly, because statusTextChanged() compares against isHidden() to tell whether
    // the row has to change.
    m_status->setVisible(false);
    stack->addWidget(m_status);
    stack->addWidget(buildUpdateRow());
    stack->addWidget(buildAutoUpdateChoice());
    stack->addWidget(new PanelDivider(this));
    stack->addLayout(buildFooter());

    connect(&m_updateReminder, &UpdateReminder::availableVersionChanged, this,
            &MenuBarContentView::availableVersionChanged);
    // The signal reports only later changes, so the present state is read once by hand. The update
    // row must be built by now, since the handler writes to it.
    availableVersionChanged();
    connect(&m_appState.brightnessController(), &KeyboardBrightnessController::statusTextChanged,
            this, &MenuBarContentView::statusTextChanged);
    // Called once for the same reason: a status set before this panel existed would otherwise not
    // show.
    statusTextChanged();
}

void MenuBarContentView::statusTextChanged()
{
    const QString status = m_appState.brightnessController().statusText();
    m_status->setText(status);
    // isHidden() tells whether the row itself was hidden, whereas isVisible() would also be false
    // whenever the panel is closed. With a text and a hidden row, false differs from true and the
    // row is shown; with no text and a hidden row, both are true and nothing changes.
    if (status.isEmpty() != m_status->isHidden()) {
        m_status->setVisible(!status.isEmpty());
        contentChanged();
    }
}

MenuBarContentView::~MenuBarContentView() = default;

QWidget* MenuBarContentView::buildUpdateRow()
{
    m_updateRow = new QWidget(this);
    m_updateRow->setObjectName(QStringLiteral("updateRow"));

    auto* symbol = new PanelSymbol(QStringLiteral("arrow.down.circle.fill"), kRowSymbolSize,
                                   PanelColor::Accent, Symbols::Weight::Regular, m_updateRow);
    auto* title = new PanelText(QStringLiteral("Update available"),
                                systemFont(kHeadingFontSize, QFont::Medium), PanelColor::Primary,
                                m_updateRow);
    m_updateVersion =
        new PanelText(QString(), systemFont(kDetailFontSize), PanelColor::Secondary, m_updateRow);
    m_updateVersion->setObjectName(QStringLiteral("updateVersion"));
    auto* install =
        smallButton(BorderedButton::Style::Prominent, QStringLiteral("Install…"), m_updateRow);
    install->setObjectName(QStringLiteral("install"));
    install->setTint(PanelColor::Accent);
    connect(install, &QAbstractButton::clicked, this, &MenuBarContentView::install);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(kUpdateTextSpacing);
    texts->addWidget(title);
    texts->addWidget(m_updateVersion);

    auto* row = new QHBoxLayout(m_updateRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kUpdateRowSpacing);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(install, 0, Qt::AlignVCenter);
    return m_updateRow;
}

QWidget* MenuBarContentView::buildAutoUpdateChoice()
{
    m_autoUpdateChoice = new QWidget(this);
    m_autoUpdateChoice->setObjectName(QStringLiteral("autoUpdateChoice"));
    // Starts out of the layout; appeared() decides at each opening whether to show it.
    m_autoUpdateChoice->hide();

    auto* symbol =
        new PanelSymbol(QStringLiteral("arrow.triangle.2.circlepath"), kRowSymbolSize,
                        PanelColor::Accent, Symbols::Weight::Regular, m_autoUpdateChoice);
    auto* question = new PanelText(QStringLiteral("Install updates automatically?"),
                                   systemFont(kHeadingFontSize, QFont::Medium), PanelColor::Primary,
                                   m_autoUpdateChoice);
    question->setWordWrap(true);
    auto* detail =
        new PanelText(QStringLiteral("They install while your screen is off."),
                      systemFont(kDetailFontSize), PanelColor::Secondary, m_autoUpdateChoice);
    detail->setWordWrap(true);
    auto* notNow =
        smallButton(BorderedButton::Style::Bordered, QStringLiteral("Not Now"), m_autoUpdateChoice);
    notNow->setObjectName(QStringLiteral("notNow"));
    auto* turnOn = smallButton(BorderedButton::Style::Prominent, QStringLiteral("Turn On"),
                               m_autoUpdateChoice);
    turnOn->setObjectName(QStringLiteral("turnOn"));
    turnOn->setTint(PanelColor::Accent);
    connect(notNow, &QAbstractButton::clicked, this, [this] { chooseAutoUpdates(false); });
    connect(turnOn, &QAbstractButton::clicked, this, [this] { chooseAutoUpdates(true); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(kQuestionTextSpacing);
    texts->addWidget(question);
    texts->addWidget(detail);

    auto* top = new QHBoxLayout;
    top->setSpacing(kQuestionSpacing);
    top->addWidget(symbol, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* answers = new QHBoxLayout;
    answers->setSpacing(kQuestionSpacing);
    answers->addStretch(1);
    answers->addWidget(notNow, 0, Qt::AlignVCenter);
    answers->addWidget(turnOn, 0, Qt::AlignVCenter);

    auto* stack = new QVBoxLayout(m_autoUpdateChoice);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kQuestionSpacing);
    stack->addLayout(top);
    stack->addLayout(answers);

    // One animation is kept for the life of the view and restarted for each fade, while the
    // opacity effect it drives is created and deleted with each fade.
    m_choiceFadeAnimation = new QVariantAnimation(this);
    m_choiceFadeAnimation->setObjectName(QStringLiteral("autoUpdateChoiceFade"));
    m_choiceFadeAnimation->setStartValue(1.0);
    m_choiceFadeAnimation->setEndValue(0.0);
    connect(m_choiceFadeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& opacity) {
                // The effect exists only during a fade.
                if (m_choiceFade)
                    m_choiceFade->setOpacity(opacity.toDouble());
            });
    // Reached when the fade runs to its end. A fade stopped halfway does not emit finished, so
    // setShowAutoUpdateChoice() calls the same function itself.
    connect(m_choiceFadeAnimation, &QVariantAnimation::finished, this,
            &MenuBarContentView::finishChoiceFade);
    return m_autoUpdateChoice;
}

QLayout* MenuBarContentView::buildFooter()
{
    // Without a version in the bundle, the footer shows the name alone.
    const QString version = m_appState.services().bundle.shortVersionString().value_or(QString());
    m_footerVersion = new PanelText(QStringLiteral("Vespera ") + version,
                                    systemFont(kFooterFontSize), PanelColor::Secondary, this);
    m_footerVersion->setObjectName(QStringLiteral("footerVersion"));

    auto* settings = new BorderedButton(BorderedButton::Style::Bordered,
                                        BorderedButton::ControlSize::Small, this);
    settings->setObjectName(QStringLiteral("settings"));
    settings->setSymbol(QStringLiteral("gearshape"));
    settings->setToolTip(QStringLiteral("Settings"));
    settings->setAccessibleName(QStringLiteral("Settings"));
    connect(settings, &QAbstractButton::clicked, this, &MenuBarContentView::openSettings);

    auto* quitButton = smallButton(BorderedButton::Style::Bordered, QStringLiteral("Quit"), this);
    quitButton->setObjectName(QStringLiteral("quit"));
    connect(quitButton, &QAbstractButton::clicked, this, &MenuBarContentView::quit);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(kFooterSpacing);
    footer->addWidget(m_footerVersion, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    footer->addWidget(settings, 0, Qt::AlignVCenter);
    footer->addWidget(quitButton, 0, Qt::AlignVCenter);
    return footer;
}

void MenuBarContentView::setReduceTransparency(bool reduce)
{
    if (reduce == m_reduceTransparency)
        return;
    // Stored before the signal is emitted, so that a listener reading the background gets the new
    // opacity.
    m_reduceTransparency = reduce;
    update();
    emit reduceTransparencyChanged();
}

// Worked out from the palette at each call, so a switch between light and dark needs only a
// repaint.
QColor MenuBarContentView::backgroundColor() const
{
    QColor color = windowBackground(palette());
    color.setAlphaF(
        static_cast<float>(m_reduceTransparency ? kOpaqueBackgroundOpacity : kBackgroundOpacity));
    return color;
}

QSize MenuBarContentView::sizeHint() const
{
    // Wrapped texts make the height depend on the width, so the height is asked for at the panel's
    // fixed width. The plain hint could assume other line breaks.
    if (hasHeightForWidth())
        return {kPanelWidth, heightForWidth(kPanelWidth)};
    return {kPanelWidth, QWidget::sizeHint().height()};
}

void MenuBarContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window also receives a spontaneous show from the window system; one appearance
    // is one non-spontaneous show.
    if (!event->spontaneous())
        appeared();
}

// Runs at every opening, so start() and setAppState() are called again each time.
void MenuBarContentView::appeared()
{
    m_appState.start();
    m_delegate.setAppState(&m_appState);
    // Where the device does not announce changes, what it shows now is read on opening.
    m_appState.brightnessController().refreshFromDevice();
    const bool choiceMade = m_appState.platform().settings.autoUpdateChoiceMade();
    // Asks only if there is an updater, it does not already download by itself, and no answer has
    // been stored. Passing false for the animation also cuts short a fade still running from the
    // previous opening.
    setShowAutoUpdateChoice(m_updater && !m_updater->automaticallyDownloadsUpdates() && !choiceMade,
                            false);
}

void MenuBarContentView::availableVersionChanged()
{
    const bool available = m_updateReminder.hasAvailableVersion();
    // Set before the row is shown, so that contentChanged() measures the panel with the new text.
    m_updateVersion->setText(QStringLiteral("Version ") + m_updateReminder.availableVersionText());
    // Acts only when the row's state differs from the wanted one: an available version with a
    // hidden row gives true against false, and the row appears. A newer version with the row
    // already showing changes just the text.
    if (available != !m_updateRow->isHidden()) {
        m_updateRow->setVisible(available);
        contentChanged();
    }
}

void MenuBarContentView::install()
{
    // Done even without an updater, so windows that are already open still come to the front.
    m_updateReminder.bringUpdateWindowsForward();
    if (m_updater)
        m_updater->checkForUpdates();
}

void MenuBarContentView::chooseAutoUpdates(bool enabled)
{
    // Declining leaves the updater's settings as they are.
    if (enabled && m_updater) {
        m_updater->setAutomaticallyChecksForUpdates(true);
        m_updater->setAutomaticallyDownloadsUpdates(true);
    }
    // Stored for either answer, so the question does not return at the next opening.
    m_appState.platform().settings.setAutoUpdateChoiceMade(true);
    setShowAutoUpdateChoice(false, true);
}

// Three things are tracked apart: m_showAutoUpdateChoice is the wanted state, isHidden() tells
// whether the question is still in the layout, and m_choiceFade is set while it fades. During a
// fade the wanted state is already false though the question still takes up room.
void MenuBarContentView::setShowAutoUpdateChoice(bool show, bool animated)
{
    const bool changed = show != m_showAutoUpdateChoice;
    m_showAutoUpdateChoice = show;
    // An unanimated call settles a running fade first. The wanted state is already stored, so
    // finishChoiceFade() removes the question for false, or for true drops the effect and leaves
    // it at full opacity.
    if (m_choiceFadeAnimation->state() == QAbstractAnimation::Running && !animated) {
        m_choiceFadeAnimation->stop();
        finishChoiceFade();
    }
    if (show) {
        if (m_autoUpdateChoice->isHidden()) {
            m_autoUpdateChoice->show();
            contentChanged();
        }
    } else if (!m_autoUpdateChoice->isHidden() && !m_choiceFade) {
        // With the panel closed nobody would see a fade, so the question is taken out at once.
        if (animated && isVisible()) {
            // Fade out, then take the question out of the layout.
            m_choiceFade = new QGraphicsOpacityEffect(m_autoUpdateChoice);
            // The widget takes ownership of the effect and deletes it when the effect is replaced
            // or cleared.
            m_autoUpdateChoice->setGraphicsEffect(m_choiceFade);
            // Also covers the child buttons, so a second click during the fade cannot give another
            // answer.
            m_autoUpdateChoice->setAttribute(Qt::WA_TransparentForMouseEvents);
            const AnimationCurve curve = PanelAnimation::dismiss();
            m_choiceFadeAnimation->setDuration(curve.durationMs);
            m_choiceFadeAnimation->setEasingCurve(curve.easing);
            m_choiceFadeAnimation->start();
        } else {
            m_autoUpdateChoice->hide();
            contentChanged();
        }
    }
    // Emitted last, and only when the wanted state has changed. For a fade this is at its start,
    // while the question is still on screen.
    if (changed)
        emit showAutoUpdateChoiceChanged();
}

void MenuBarContentView::finishChoiceFade()
{
    // Makes a repeated call harmless: once the effect is gone there is nothing left to clean up.
    if (!m_choiceFade)
        return;
    m_autoUpdateChoice->setGraphicsEffect(nullptr); // deletes the effect
    // Null marks that no fade is in progress; the tick handler and setShowAutoUpdateChoice() both
    // test it.
    m_choiceFade = nullptr;
    // Undone here so that the buttons take clicks again if the question is shown later.
    m_autoUpdateChoice->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The wanted state is checked again because the question may have been asked for anew since
    // the fade began.
    if (!m_showAutoUpdateChoice) {
        m_autoUpdateChoice->hide();
        contentChanged();
    }
}

void MenuBarContentView::openSettings()
{
    // The settings open after a delay rather than inside the click handler.
    m_appState.platform().scheduler.postAfter(kSettingsDelay, this,
                                              [this] { m_delegate.showSettings(m_updater); });
}

// With an empty quit function the button does nothing.
void MenuBarContentView::quit()
{
    // The owner's quit sequence lets go of the backlight and ends the program.
    if (m_quit)
        m_quit();
}

void MenuBarContentView::contentChanged()
{
    updateGeometry();
    // As a window of its own, the panel has to be resized here, or a removed row would leave a
    // gap. Inside another widget, updateGeometry() lets the parent's layout do it.
    if (isWindow() && isVisible())
        adjustSize();
}

void MenuBarContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
}

void MenuBarContentView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace vespera
