#include "SimulatedMacControls.h"

#include "MachineKey.h"
#include "SimulatorCard.h"
#include "app/TimeoutText.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/PaintedItem.h"
#include "ui/kit/VespBrand.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vespera {

namespace {

QFont captionFont()
{
    return OneLineText::systemFont(SimulatedMacControls::kCaptionPixelSize, QFont::DemiBold);
}

struct ActivityText {
    const char* title;
    const char* detail;
};

// Indexed by the numeric value of Activity, so the rows must stay in the order of that enum. A new
// activity needs a row here, an entry in kActivities and larger key and timer arrays.
constexpr ActivityText kActivityTexts[] = {
    {"Type", "built-in keyboard"},
    {"Type", "external keyboard"},
    {"Modifier", "pressed alone"},
    {"Pointer", "moved"},
};

} // namespace

// The enumerators count up from zero, so the value serves directly as an index: typeExternal gives
// 1, the second column and the second timer.
std::size_t SimulatedMacControls::indexOf(Activity activity)
{
    return static_cast<std::size_t>(activity);
}

SimulatedMacControls::SimulatedMacControls(SimulatedMacActions& actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(actions)
    , m_mac(actions.mac())
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kCaptionSpacing);

    addCaption(stack, QStringLiteral("The person"));
    auto* person = new QGridLayout;
    person->setHorizontalSpacing(kKeySpacing);
    person->setVerticalSpacing(kRowSpacing);
    for (Activity activity : SimulatedMacActions::kActivities) {
        const std::size_t i = indexOf(activity);
        const ActivityText& text = kActivityTexts[i];
        m_activityKeys[i] = new MachineKey(
            QString::fromUtf8(text.title), QString::fromUtf8(text.detail),
            [this, activity] { m_actions.perform(activity); }, this);
        m_repeatKeys[i] = new MachineKey(
            QStringLiteral("Repeat"), QString(),
            [this, activity] {
                m_actions.setRepeating(activity, !m_actions.isRepeating(activity));
            },
            this);
        person->addWidget(m_activityKeys[i], 0, static_cast<int>(i));
        person->addWidget(m_repeatKeys[i], 1, static_cast<int>(i));
    }
    stack->addLayout(person);
    stack->addSpacing(kSectionSpacing - kCaptionSpacing);

    addCaption(stack, QStringLiteral("The machine"));
    auto* machine = new QHBoxLayout;
    machine->setSpacing(kKeySpacing);
    m_externalKeyboardKey = new MachineKey(
        QString(), QString(),
        [this] {
            if (m_mac.hasExternalKeyboard())
                m_actions.removeExternalKeyboard();
            else
                m_actions.attachExternalKeyboard();
        },
        this);
    m_displayKey = new MachineKey(
        QString(), QString(),
        [this] {
            if (m_mac.isDisplayAsleep())
                m_mac.wakeDisplay();
            else
                m_mac.sleepDisplay();
            refresh();
        },
        this);
    m_systemKey = new MachineKey(
        QString(), QString(),
        [this] {
            if (m_mac.isSystemAsleep())
                m_mac.wakeSystem();
            else
                m_mac.sleepSystem();
            refresh();
        },
        this);
    m_darkWakeKey = new MachineKey(
        QStringLiteral("Dark wake"), QStringLiteral("display stays asleep"),
        [this] {
            m_mac.wakeSystem(true);
            refresh();
        },
        this);
    for (MachineKey* key : {m_externalKeyboardKey, m_displayKey, m_systemKey, m_darkWakeKey})
        machine->addWidget(key);
    stack->addLayout(machine);
    stack->addSpacing(kSectionSpacing - kCaptionSpacing);

    addCaption(stack, QStringLiteral("Keyboard backlight off after inactivity (system setting)"));
    auto* dim = new QHBoxLayout;
    dim->setSpacing(kKeySpacing);
    for (double seconds : kIdleDimTimes) {
        auto* key = new MachineKey(
            TimeoutText::label(seconds), QString(),
            [this, seconds] {
                m_mac.setIdleDimTime(seconds);
                refresh();
            },
            this);
        m_idleDimKeys << key;
        dim->addWidget(key);
    }
    stack->addLayout(dim);
    stack->addSpacing(kSectionSpacing - kCaptionSpacing);

    addCaption(stack, QStringLiteral("Updates"));
    auto* updates = new QHBoxLayout;
    updates->setSpacing(kKeySpacing);
    m_offerUpdateKey = new MachineKey(
        QStringLiteral("Offer update"), QString(), [this] { m_actions.offerUpdate(); }, this);
    updates->addWidget(m_offerUpdateKey);
    // The key takes a quarter of the row, like the keys above it.
    updates->addStretch(3);
    updates->setStretch(0, 1);
    stack->addLayout(updates);
    stack->addStretch();

    connect(&m_actions, &SimulatedMacActions::changed, this, &SimulatedMacControls::refresh);
    // Sleep and wake can also come from elsewhere (the program's own tests, the driver).
    platform::NotificationCenter& center = m_mac.macApis().workspaceCenter;
    for (const QString& name :
         {platform::notifications::kScreensDidSleep, platform::notifications::kScreensDidWake,
          platform::notifications::kWillSleep, platform::notifications::kDidWake})
        m_observers.push_back(center.addObserver(name, [this] { refresh(); }));

    // Each key is as wide as the longest text it can show, so none is cut at the window's
    // own size.
    for (MachineKey* key : m_repeatKeys)
        key->reserve({}, {QStringLiteral("every second"), QStringLiteral("off")});
    activityKey(Activity::typeExternal)
        .reserve({}, {QStringLiteral("external keyboard"), QStringLiteral("none attached")});
    m_externalKeyboardKey->reserve(
        {QStringLiteral("Remove keyboard"), QStringLiteral("Attach keyboard")},
        {QStringLiteral("external attached"), QStringLiteral("no external one")});
    m_displayKey->reserve({QStringLiteral("Wake display"), QStringLiteral("Sleep display")},
                          {QStringLiteral("display asleep"), QStringLiteral("display on")});
    m_systemKey->reserve({QStringLiteral("Wake system"), QStringLiteral("Sleep system")},
                         {QStringLiteral("system asleep"), QStringLiteral("system awake")});
    m_offerUpdateKey->reserve({}, {QStringLiteral("no updater"), offerText(std::nullopt),
                                   offerText(true), offerText(false)});

    refresh();
}

QString SimulatedMacControls::offerText(std::optional<bool> taken)
{
    const QString& version = SimulatedMacActions::kOfferedVersion;
    if (!taken)
        return QStringLiteral("%1, downloaded").arg(version);
    return *taken ? QStringLiteral("%1 taken: installs at display sleep").arg(version)
                  : QStringLiteral("%1 not taken").arg(version);
}

// Without the removal, a later sleep or wake notification would call refresh on a destroyed
// widget.
SimulatedMacControls::~SimulatedMacControls()
{
    platform::NotificationCenter& center = m_mac.macApis().workspaceCenter;
    for (platform::NotificationCenter::Token token : m_observers)
        center.removeObserver(token);
}

// A caption is a layout item, not a widget, so it cannot draw itself. The item is stored with its
// text, and paintEvent draws the text wherever the layout has put the item. The zero minimum width
// keeps a long caption from setting the panel's smallest width.
PaintedItem* SimulatedMacControls::addCaption(QVBoxLayout* stack, const QString& text)
{
    auto* item = new PaintedItem(OneLineText::naturalSize(text, captionFont()), Qt::Horizontal);
    item->setMinimumWidth(0);
    stack->addItem(item);
    m_captions.emplace_back(item, text);
    return item;
}

MachineKey& SimulatedMacControls::activityKey(Activity activity) const
{
    return *m_activityKeys[indexOf(activity)];
}

MachineKey& SimulatedMacControls::repeatKey(Activity activity) const
{
    return *m_repeatKeys[indexOf(activity)];
}

void SimulatedMacControls::refresh()
{
    const bool external = m_mac.hasExternalKeyboard();
    for (Activity activity : SimulatedMacActions::kActivities) {
        const std::size_t i = indexOf(activity);
        const bool possible = m_actions.canPerform(activity);
        const bool repeating = m_actions.isRepeating(activity);
        m_activityKeys[i]->setEnabled(possible);
        m_repeatKeys[i]->setEnabled(possible);
        m_repeatKeys[i]->setLit(repeating);
        m_repeatKeys[i]->setDetail(repeating ? QStringLiteral("every second")
                                             : QStringLiteral("off"));
    }
    activityKey(Activity::typeExternal)
        .setDetail(external ? QStringLiteral("external keyboard")
                            : QStringLiteral("none attached"));

    m_externalKeyboardKey->setTitle(external ? QStringLiteral("Remove keyboard")
                                             : QStringLiteral("Attach keyboard"));
    m_externalKeyboardKey->setDetail(external ? QStringLiteral("external attached")
                                              : QStringLiteral("no external one"));
    m_externalKeyboardKey->setLit(external);

    const bool displayAsleep = m_mac.isDisplayAsleep();
    m_displayKey->setTitle(displayAsleep ? QStringLiteral("Wake display")
                                         : QStringLiteral("Sleep display"));
    m_displayKey->setDetail(displayAsleep ? QStringLiteral("display asleep")
                                          : QStringLiteral("display on"));
    m_displayKey->setLit(displayAsleep);

    const bool systemAsleep = m_mac.isSystemAsleep();
    m_systemKey->setTitle(systemAsleep ? QStringLiteral("Wake system")
                                       : QStringLiteral("Sleep system"));
    m_systemKey->setDetail(systemAsleep ? QStringLiteral("system asleep")
                                        : QStringLiteral("system awake"));
    m_systemKey->setLit(systemAsleep);
    m_darkWakeKey->setEnabled(systemAsleep);

    const double dimTime = m_mac.idleDimTime();
    for (qsizetype i = 0; i < m_idleDimKeys.size(); ++i)
        m_idleDimKeys[i]->setLit(dimTime == kIdleDimTimes[static_cast<std::size_t>(i)]);

    m_offerUpdateKey->setEnabled(m_actions.hasUpdater());
    m_offerUpdateKey->setDetail(m_actions.hasUpdater() ? offerText(m_actions.offerTaken())
                                                       : QStringLiteral("no updater"));
}

void SimulatedMacControls::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

// The observers cover sleep and wake only. Reading again as the pointer arrives also picks up a
// keyboard or an idle-dim time changed by other code, before the person clicks.
void SimulatedMacControls::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    refresh();
}

void SimulatedMacControls::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    SimulatorCard::paint(p, rect());
    // Drawn after the card, which would otherwise cover the captions.
    for (const auto& [item, text] : m_captions)
        OneLineText::paint(p, item->rect(), Qt::AlignLeft, text, captionFont(),
                           VespBrand::mutedText());
}

} // namespace vespera
