/*
 * Lays out a page of steps, a note, two switches and a button, and ties the switches to the login
 * item and the update default. The constructor builds the widgets with the rows unrevealed; the
 * first show calls appear(), which reads the login item's status, fills in a missing update
 * default and starts the ticker. Each frame then reaches advance(), which moves the rows until
 * their tweens have ended. A click on a switch comes back through its toggle method, which moves
 * the switch and passes the choice on.
 */
#include "HowItWorksPage.h"

#include "BrandSymbol.h"
#include "BrandText.h"
#include "LinkButton.h"
#include "PrimaryButton.h"
#include "SplashSwitch.h"
#include "StepRow.h"
#include "app/LoginItemWorker.h"
#include "app/ProductLinks.h"
#include "app/SystemNaming.h"
#include "platform/LoginItemService.h"
#include "platform/Settings.h"
#include "platform/UpdateFramework.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/VespBrand.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <initializer_list>

namespace vespera {

namespace {

const QString kHeading = QStringLiteral("How It Works");

// Plain character pointers let the table be constexpr. The constructor converts the texts with
// fromLatin1, so they must stay within Latin-1.
struct StepText {
    const char* number;
    const char* title;
    const char* description;
    const char* symbol; // none for the drawn menu-bar glyph
};
constexpr StepText kStepTexts[] = {
    {"1", "Find the icon in your menu bar", "Click it to open the brightness controls", nullptr},
    {"2", "Choose your brightness level", "Pick from 10 ultra-dim sub-minimum levels",
     "slider.horizontal.3"},
    {"3", "Enjoy the perfect glow", "Your keyboard stays at your chosen brightness",
     "moon.stars.fill"},
};

const QString kLearnMore = QStringLiteral("Learn more");
const QString kStartAtLogin = QStringLiteral("Start at login");
const QString kInstallUpdates = QStringLiteral("Install updates automatically");
const QString kRecommendation =
    QStringLiteral("We recommend both. Updates install while your screen is off, and your "
                   "brightness stays as you left it.");
const QString kRecommendationWithoutUpdates =
    QStringLiteral("We recommend it: your brightness controls are then ready whenever you "
                   "log in.");
const QString kGetStarted = QStringLiteral("Get Started");

QFont smallFont()
{
    return OneLineText::systemFont(HowItWorksPage::kSmallPixelSize, QFont::Normal);
}

BrandText* smallParagraph(const QString& text, QWidget* parent)
{
    auto* paragraph = new BrandText(text, smallFont(), VespBrand::mutedText(), parent);
    paragraph->setLineSpacing(HowItWorksPage::kSmallLineSpacing);
    paragraph->setWordWrap(true);
    return paragraph;
}

// The symbol's name is copied into a QString held by the returned function, so painting later does
// not depend on the pointer passed in.
StepRow::Icon stepIcon(const char* symbol)
{
    if (symbol == nullptr)
        return &HowItWorksPage::paintMenuBarGlyph;
    return [name = QString::fromLatin1(symbol)](QPainter& painter, const QRectF& rect) {
        Symbols::paint(painter, name, rect.center(), HowItWorksPage::kStepSymbolSize,
                       VespBrand::lightPurple());
    };
}

} // namespace

// The owned worker is declared before the reference that may bind to it, so it exists by then;
// swapping the two members would dereference an empty pointer. A worker passed in is not owned and
// must outlive the page, as must the objects that the services refer to, since m_services copies
// only the references.
HowItWorksPage::HowItWorksPage(const FrameTicker::Timing& timing, const Services& services,
                               std::function<void()> onGetStarted, QWidget* parent,
                               LoginItemWorker* loginItemWorker)
    : QWidget(parent)
    , m_services(services)
    , m_onGetStarted(std::move(onGetStarted))
    , m_ownLoginItemWorker(loginItemWorker ? nullptr
                                           : std::make_unique<LoginItemWorker>(services.loginItem))
    , m_loginItemWorker(loginItemWorker ? *loginItemWorker : *m_ownLoginItemWorker)
    , m_ticker(new FrameTicker(timing, this))
{
    setAttribute(Qt::WA_TranslucentBackground);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(kSpacing);
    page->addStretch(1);

    auto* heading = new BrandText(kHeading, OneLineText::systemFont(kHeadingPixelSize, QFont::Bold),
                                  VespBrand::text(), this);
    page->addWidget(heading, 0, Qt::AlignHCenter);

    auto* steps = new QVBoxLayout;
    steps->setSpacing(kStepSpacing);
    // The texts, rows, delays, visibility flags and tweens share one index, so a fourth step needs
    // all five arrays extended together.
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const StepText& t = kStepTexts[i];
        auto* row = new StepRow(QString::fromLatin1(t.number), QString::fromLatin1(t.title),
                                QString::fromLatin1(t.description), stepIcon(t.symbol), this);
        // The stack's padding lies inside each row, so a row sliding in from the left is
        // not cut off at the padding's edge.
        row->setContentsMargins(kStepPadding, 0, kStepPadding, 0);
        // Rows start unrevealed and stay so until the frames that follow appear() move them.
        row->setReveal(0);
        steps->addWidget(row);
        m_steps[i] = row;
    }
    page->addLayout(steps);
    page->addLayout(buildNote());
    page->addLayout(buildSwitches(timing));

    m_getStarted = new PrimaryButton(kGetStarted, this);
    auto* button = new QHBoxLayout;
    button->setContentsMargins(kButtonPadding, 0, kButtonPadding, kButtonBottomPadding);
    button->addWidget(m_getStarted);
    page->addLayout(button);

    new FocusRing(this, FocusRing::Shows::afterTab);

    connect(m_ticker, &FrameTicker::frame, this, &HowItWorksPage::advance);
    connect(m_getStarted, &QAbstractButton::clicked, this, [this] {
        // An empty callback is allowed; the button then does nothing.
        if (m_onGetStarted)
            m_onGetStarted();
    });
}

// The pool's destructor waits for a login-item call still running; it holds no part of
// this page.
HowItWorksPage::~HowItWorksPage() = default;

// The returned layout has no parent until the constructor adds it to the page's layout, which then
// owns it. The widgets are children of the page from the start. The note's text is read once,
// here, so a later change in the naming would not show.
QLayout* HowItWorksPage::buildNote()
{
    auto* note = new QHBoxLayout;
    note->setContentsMargins(kNotePadding, kNoteTopPadding, kNotePadding, 0);
    note->setSpacing(kNoteSpacing);
    note->setAlignment(Qt::AlignTop);

    auto* icon = new QVBoxLayout;
    icon->setContentsMargins(0, kNoteIconTopPadding, 0, 0);
    auto* symbol = new BrandSymbol(QStringLiteral("info.circle"), kNoteIconSize,
                                   VespBrand::mutedText(), Symbols::Weight::Regular, this);
    icon->addWidget(symbol);
    icon->addStretch(1);
    note->addLayout(icon);

    auto* text = new QVBoxLayout;
    text->setSpacing(kNoteTextSpacing);
    const QString noteText = m_services.naming.subMinimumNote();
    m_note = smallParagraph(noteText, this);
    text->addWidget(m_note);
    m_learnMore = new LinkButton(kLearnMore, smallFont(), VespBrand::lightPurple(), this);
    text->addWidget(m_learnMore, 0, Qt::AlignLeft);
    note->addLayout(text, 1);
    // A machine with nothing to note shows no note, nor a link to learn more about it; the
    // layout then gives the note no room.
    if (noteText.isEmpty()) {
        // An explicit hide() lasts: Qt does not show these children again when the page itself is
        // shown.
        for (QWidget* part : std::initializer_list<QWidget*>{symbol, m_note, m_learnMore})
            part->hide();
    }

    connect(m_learnMore, &QAbstractButton::clicked, this,
            [this] { m_services.urlOpener.open(ProductLinks::changelogUrl()); });
    return note;
}

QLayout* HowItWorksPage::buildSwitches(const FrameTicker::Timing& timing)
{
    auto* switches = new QVBoxLayout;
    switches->setContentsMargins(kSwitchPadding, 0, kSwitchPadding, 0);
    switches->setSpacing(kSwitchSpacing);
    // The login switch starts off because m_launchAtLogin is still false here; appear() brings in
    // the real status.
    m_loginSwitch = new SplashSwitch(
        kStartAtLogin, m_launchAtLogin, [this] { toggleLaunchAtLogin(); }, timing, this);
    m_updatesSwitch = new SplashSwitch(
        kInstallUpdates, installUpdatesAutomatically(),
        [this] { toggleInstallUpdatesAutomatically(); }, timing, this);
    // The switch is created even when updates are not offered, so m_updatesSwitch and its accessor
    // stay valid; it is only hidden.
    m_updatesSwitch->setVisible(m_services.offersUpdates);
    m_recommendation = smallParagraph(
        m_services.offersUpdates ? kRecommendation : kRecommendationWithoutUpdates, this);
    switches->addWidget(m_loginSwitch);
    switches->addWidget(m_updatesSwitch);
    switches->addWidget(m_recommendation);
    return switches;
}

// The square is centred in iconRect whatever that rectangle's size, and the moon is placed from
// the square's left and bottom edges. For a centre of (20, 20) the square spans 11 to 29 both
// ways, so the moon's box starts at x = 14 and its bottom lies at y = 26.5.
void HowItWorksPage::paintMenuBarGlyph(QPainter& painter, const QRectF& iconRect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(iconRect.center() - QPointF(kGlyphSize / 2, kGlyphSize / 2),
                       QSizeF(kGlyphSize, kGlyphSize));
    painter.strokePath(ContinuousRoundedRect::path(frame, kGlyphCornerRadius),
                       QPen(VespBrand::lightPurple(), kGlyphLineWidth));
    const QSizeF moon = Symbols::size(QStringLiteral("moon.fill"), kGlyphMoonSize);
    const QRectF moonBox(frame.left() + kGlyphMoonRight,
                         frame.bottom() - kGlyphMoonUp - moon.height(), moon.width(),
                         moon.height());
    Symbols::paint(painter, QStringLiteral("moon.fill"), moonBox, VespBrand::lightPurple(),
                   Symbols::Weight::Medium);
    painter.restore();
}

// A missing value reads as on, which matches what appear() stores for a user who has not decided.
bool HowItWorksPage::installUpdatesAutomatically() const
{
    return m_services.defaults.boolValue(platform::kAutomaticInstallationDefaultsKey)
        .value_or(true);
}

// An index past the last step gives false, whereas stepRow() throws for it.
bool HowItWorksPage::isStepVisible(std::size_t index) const
{
    return index < m_stepVisible.size() && m_stepVisible[index];
}

bool HowItWorksPage::isAnimating() const
{
    return m_ticker->isRunning();
}

void HowItWorksPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events can come more than once; the flag that appear() sets keeps the reveal and the
    // default settings to the first of them.
    if (!m_appeared) {
        // The focus comes over from "Continue" onto the page's own default, never onto the
        // link a stray Space would open.
        m_getStarted->setFocus(Qt::OtherFocusReason);
        appear();
    }
}

// Qt passes a key that the focused child ignores up to its parent, so Return works here wherever
// such a child has the focus. Auto-repeats are left to the base class, so holding the key down
// clicks only once.
void HowItWorksPage::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        event->accept();
        m_getStarted->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HowItWorksPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Unseen, the rows land where they were going.
    m_ticker->stop();
    // appear() does not run again on a later show, so a row stopped halfway would stay half
    // revealed. A row already asked to show goes to 1, and one that was not stays at 0.
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        m_stepReveal[i] = Tween();
        m_steps[i]->setReveal(m_stepVisible[i] ? 1 : 0);
    }
}

void HowItWorksPage::appear()
{
    m_appeared = true;
    // This goes through the setter, not the toggle, so reading the status sends no request back to
    // the worker. Any status other than Enabled shows as off.
    setLaunchAtLogin(m_services.loginItem.status() == platform::LoginItemStatus::Enabled);
    // Only a missing key is filled in, so a stored "off" survives. The setOn() below does nothing
    // if the switch already shows on, as it does when the key was also missing at construction.
    if (m_services.offersUpdates &&
        !m_services.defaults.contains(platform::kAutomaticInstallationDefaultsKey)) {
        m_services.defaults.set(platform::kAutomaticInstallationDefaultsKey, true);
        m_updatesSwitch->setOn(installUpdatesAutomatically());
    }
    m_services.settings.setAutoUpdateChoiceMade(true);

    // One start time serves all rows, so their delays alone set the stagger: they run from 0.2 to
    // 0.7, 0.5 to 1.0 and 0.8 to 1.3 seconds.
    const double now = m_ticker->now();
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        m_stepVisible[i] = true;
        m_stepReveal[i] = Tween(now, kStepDelays[i], kStepDuration, Tween::Curve::EaseOut);
    }
    // This asks for 0.8 + 0.5 = 1.3 seconds of frames. It relies on the last delay being the
    // longest; otherwise the frames would end before some row had finished.
    m_ticker->runFor(kStepDelays.back() + kStepDuration);
    emit appearedChanged();
}

// The time is read once so that all rows are drawn for the same moment. Reveals are set before the
// ticker is stopped, so the frame that finds every tween ended has already drawn the final state.
void HowItWorksPage::advance()
{
    const double now = m_ticker->now();
    bool running = false;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        m_steps[i]->setReveal(m_stepReveal[i].progress(now));
        running = running || !m_stepReveal[i].hasEnded(now);
    }
    if (!running)
        m_ticker->stop();
}

// Changes only what the page shows and announces it; asking the system for the change is left to
// toggleLaunchAtLogin().
void HowItWorksPage::setLaunchAtLogin(bool on)
{
    if (on == m_launchAtLogin)
        return;
    m_launchAtLogin = on;
    m_loginSwitch->setOn(on);
    emit launchAtLoginChanged();
}

void HowItWorksPage::toggleLaunchAtLogin()
{
    const bool enable = !m_launchAtLogin;
    setLaunchAtLogin(enable);
    // A refusal is not shown: the switch keeps the position the user chose.
    m_loginItemWorker.request(enable);
}

void HowItWorksPage::toggleInstallUpdatesAutomatically()
{
    // The new value is the opposite of the stored one, not of the switch's position, so with no
    // stored value the first toggle writes false. The write comes before the signal, so a listener
    // that reads the property gets the new value.
    const bool install = !installUpdatesAutomatically();
    m_services.defaults.set(platform::kAutomaticInstallationDefaultsKey, install);
    m_updatesSwitch->setOn(install);
    emit installUpdatesAutomaticallyChanged();
}

} // namespace vespera
