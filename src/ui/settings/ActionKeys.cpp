/*
 * Builds a row of equal keys and connects each to one action: an update check, a web page or a
 * diagnostic task. The actions go out through the updater, the app's services and the diagnostics
 * code. The only state that changes later is the copied flag, which swaps the diagnostics key's
 * symbol and title until a timer clears it.
 */
#include "ActionKeys.h"

#include "ActionKey.h"
#include "app/AppState.h"
#include "app/Diagnostics.h"
#include "app/ProductLinks.h"
#include "platform/Scheduler.h"
#include "platform/UpdateFramework.h"
#include "platform/UrlOpener.h"

#include <QHBoxLayout>

namespace vespera {

namespace {

const QString kDiagnosticsSymbol = QStringLiteral("doc.text.magnifyingglass");
const QString kCopiedSymbol = QStringLiteral("checkmark");

} // namespace

ActionKeys::ActionKeys(AppState& appState, platform::Updater* updater, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_updater(updater)
{
    // key() uses the Key value as an index into this array, so the order here must follow the
    // enum.
    m_keys = {
        new ActionKey(
            QStringLiteral("arrow.down.circle"), tr("Check Now"), [this] { checkNow(); }, this),
        new ActionKey(
            QStringLiteral("sparkles"), tr("What's New"), [this] { openChangelog(); }, this),
        new ActionKey(
            QStringLiteral("ladybug"), tr("Report a Bug"), [this] { reportBug(); }, this),
        new ActionKey(
            kDiagnosticsSymbol, tr("Diagnostics"), [this] { exportDiagnostics(); }, this),
        new ActionKey(
            QStringLiteral("questionmark.circle"), tr("Support"), [this] { openSupport(); }, this),
    };
    key(Key::CheckNow).setEnabled(m_updater != nullptr);

    // Five keys of equal width.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    for (ActionKey* k : m_keys) {
        // Ignored takes the titles' widths out of the sum, so the equal stretch shares the row
        // evenly: 532 px less four gaps of 8 leaves 100 for each key.
        k->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(k, 1);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ActionKeys::checkNow()
{
    if (m_updater)
        m_updater->checkForUpdates();
}

void ActionKeys::openChangelog()
{
    // Whether a browser came up is not shown.
    m_appState.services().urlOpener.open(ProductLinks::changelogUrl());
}

void ActionKeys::reportBug()
{
    Diagnostics::reportBug(m_appState);
}

void ActionKeys::exportDiagnostics()
{
    if (Diagnostics::exportReport(m_appState))
        return;
    // Cancelled: the report is on the clipboard. Each copy schedules its own reset and the
    // first one due ends the display. Once the row is gone the reset does nothing.
    setCopied(true);
    m_appState.platform().scheduler.postAfter(kCopiedDuration, this, [this] { setCopied(false); });
}

void ActionKeys::openSupport()
{
    m_appState.services().urlOpener.open(ProductLinks::supportUrl());
}

void ActionKeys::setCopied(bool copied)
{
    // Copies at 0 s and 2 s show the label once; the reset at 3 s clears it and the one at 5 s
    // ends here, with no second signal.
    if (copied == m_copied)
        return;
    m_copied = copied;
    ActionKey& diagnostics = key(Key::Diagnostics);
    diagnostics.setSymbol(copied ? kCopiedSymbol : kDiagnosticsSymbol);
    diagnostics.setTitle(copied ? tr("Copied") : tr("Diagnostics"));
    emit copiedChanged();
}

} // namespace vespera
