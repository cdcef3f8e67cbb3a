/*
 * Stacks the settings panels in one padded column, centres that column in the view and lays a
 * backdrop under it. The constructor creates the panels as children of the content widget, puts
 * them in the column from top to bottom and then chains their controls for the Tab key. That chain
 * comes from focusOrder(), so the panels must exist before it is asked for. The backdrop lies
 * outside the layouts and gets its size from resizeEvent(). The palette comes from a static
 * function, so the window around the view can use the same colours.
 */
#include "SettingsView.h"

#include "ActionKey.h"
#include "ActionKeys.h"
#include "InactivityPanel.h"
#include "KeycapToggle.h"
#include "PreferenceKeys.h"
#include "SettingsBackground.h"
#include "SettingsFooter.h"
#include "SettingsHeader.h"
#include "SwitchRow.h"
#include "TimeKey.h"
#include "app/AppState.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/KeycapButton.h"
#include "ui/kit/OverhangItem.h"
#include "ui/kit/VespBrand.h"

#include <QVBoxLayout>

namespace vespera {

QPalette SettingsView::darkPalette()
{
    QPalette palette;
    const QColor background = VespBrand::background();
    const QColor surface = VespBrand::subtleBg();
    const QColor text = VespBrand::text();
    QColor disabledText = VespBrand::mutedText();
    disabledText.setAlphaF(static_cast<float>(KeycapButton::kDisabledOpacity));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Base, surface);
        palette.setColor(group, QPalette::AlternateBase, background);
        palette.setColor(group, QPalette::Button, surface);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::PlaceholderText, VespBrand::mutedText());
        palette.setColor(group, QPalette::ToolTipBase, surface);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Highlight, VespBrand::purple());
        palette.setColor(group, QPalette::HighlightedText, text);
        palette.setColor(group, QPalette::Link, VespBrand::lightPurple());
        palette.setColor(group, QPalette::Mid, VespBrand::border());
    }
    // Copied from the Active group, so this loop has to follow the one that fills it. Surfaces
    // thus look the same enabled or disabled.
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
          QPalette::ToolTipBase, QPalette::Highlight, QPalette::Mid})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    // Disabled text is the muted colour at the opacity of a disabled keycap, which ties both to
    // one constant.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

SettingsView::SettingsView(AppState& appState, platform::Updater* updater, QWidget* parent)
    : QWidget(parent)
    , m_background(new SettingsBackground(this))
    , m_content(new QWidget(this))
    , m_header(new SettingsHeader(appState.appVersion().text(), m_content))
    , m_preferenceKeys(new PreferenceKeys(appState, updater, m_content))
    , m_inactivityPanel(new InactivityPanel(appState.brightnessController(),
                                            appState.platform().settings, appState.systemNaming(),
                                            m_content))
    , m_actionKeys(new ActionKeys(appState, updater, m_content))
    , m_footer(new SettingsFooter(m_content))
    , m_focusRing(new FocusRing(m_content))
{
    setPalette(darkPalette());
    m_content->setObjectName(QStringLiteral("settingsContent"));

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(kHorizontalPadding, kTopPadding, kHorizontalPadding, kBottomPadding);
    column->setSpacing(kSpacing);
    // Rows whose keys glow are larger than their place in the column by the glow's room.
    const auto addGlowing = [column](QWidget* row) {
        // The row's own margins and the OverhangItem get the same room. The column is 520 - 2 * 24
        // = 472 wide, so such a row takes 472 + 2 * 18 = 508 and still fits into the content's
        // 520.
        row->setContentsMargins(kGlowRoom);
        column->addItem(new OverhangItem(row, kGlowRoom));
    };
    addGlowing(m_header);
    addGlowing(m_preferenceKeys);
    column->addWidget(m_inactivityPanel);
    addGlowing(m_actionKeys);
    column->addWidget(m_footer);

    // The column keeps its width and its own height, centred in the view.
    m_content->setFixedWidth(kContentWidth);
    // With a fixed policy the column gets its size hint as its height, and the two stretches below
    // share what is left over.
    m_content->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* centring = new QVBoxLayout(this);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->setSpacing(0);
    centring->addStretch(1);
    centring->addWidget(m_content, 0, Qt::AlignHCenter);
    centring->addStretch(1);

    // The backdrop fills the view, so above the content it would cover it.
    m_background->lower();

    // setTabOrder() puts its second widget right after its first, so the pairs are linked from
    // front to back: A to B, then B to C.
    const QList<QWidget*> order = focusOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QList<QWidget*> SettingsView::focusOrder() const
{
    QList<QWidget*> order{&m_preferenceKeys->launchAtLoginKey(),
                          &m_preferenceKeys->automaticUpdatesKey()};
    for (TimeKey* key : m_inactivityPanel->timeKeys())
        order << key;
    order << &m_inactivityPanel->keystrokesOnlyRow()
          << &m_inactivityPanel->ignoreExternalKeyboardsRow();
    // This list alone sets the order of the action keys in the Tab chain; a key added to
    // ActionKeys has to be added here too.
    for (ActionKeys::Key key :
         {ActionKeys::Key::CheckNow, ActionKeys::Key::WhatsNew, ActionKeys::Key::ReportBug,
          ActionKeys::Key::Diagnostics, ActionKeys::Key::Support})
        order << &m_actionKeys->key(key);
    return order;
}

void SettingsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the backdrop; without this line it would keep its old size.
    m_background->setGeometry(rect());
}

} // namespace vespera
