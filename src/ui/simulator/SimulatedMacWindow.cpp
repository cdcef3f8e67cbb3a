#include "SimulatedMacWindow.h"

#include "BacklightKeyboardView.h"
#include "HighPeriodHistory.h"
#include "HighPeriodPlot.h"
#include "SimulatedMacActions.h"
#include "SimulatedMacControls.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/PaintedItem.h"
#include "ui/kit/VespBrand.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace vespera {

namespace {

QFont titleFont()
{
    return OneLineText::systemFont(SimulatedMacWindow::kTitlePixelSize, QFont::Bold);
}

QFont subtitleFont()
{
    return OneLineText::systemFont(SimulatedMacWindow::kSubtitlePixelSize, QFont::Medium);
}

} // namespace

SimulatedMacWindow::SimulatedMacWindow(SimulatedMacActions& actions,
                                       KeyboardBrightnessController& controller, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_history(new HighPeriodHistory(actions.mac(), controller, this))
    , m_keyboard(new BacklightKeyboardView(*m_history, controller, this))
    , m_plot(new HighPeriodPlot(*m_history, controller, this))
    , m_controls(new SimulatedMacControls(actions, this))
    , m_titleItem(new PaintedItem(OneLineText::naturalSize(kTitle, titleFont()), Qt::Horizontal))
    , m_subtitleItem(
          new PaintedItem(OneLineText::naturalSize(kSubtitle, subtitleFont()), Qt::Horizontal))
{
    setWindowTitle(kTitle);
    // The program goes on without it.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_history->setWatched(false);
    // The desktop's close shortcut, for a desktop that draws no close button.
    auto* closeShortcut = new QShortcut(QKeySequence::Close, this);
    connect(closeShortcut, &QShortcut::activated, this, &QWidget::close);
    m_subtitleItem->setMinimumWidth(0);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    stack->setSpacing(kHeaderSpacing);
    stack->addItem(m_titleItem);
    stack->addItem(m_subtitleItem);
    stack->addSpacing(kSpacing - kHeaderSpacing);

    auto* top = new QHBoxLayout;
    top->setSpacing(kSpacing);
    top->addWidget(m_keyboard, 0);
    top->addWidget(m_controls, 1);
    stack->addLayout(top);
    stack->addSpacing(kSpacing - kHeaderSpacing);
    stack->addWidget(m_plot, 1);
}

SimulatedMacWindow::~SimulatedMacWindow() = default;

void SimulatedMacWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_history->setWatched(true);
}

void SimulatedMacWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Also when minimised: nobody sees the samples then.
    m_history->setWatched(false);
}

void SimulatedMacWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), VespBrand::background());
    const QRectF titleBox = m_titleItem->rect();
    // The gradient spans the painted letters and not the whole title box. In a wide window the box
    // can reach far past the text, and the title would then show little more than the first
    // colour.
    const QRectF at = OneLineText::paintedRect(titleBox, Qt::AlignLeft, kTitle, titleFont());
    QLinearGradient brand(at.topLeft(), at.topRight());
    brand.setColorAt(0, VespBrand::purple());
    brand.setColorAt(1, VespBrand::cyan());
    OneLineText::paint(p, titleBox, Qt::AlignLeft, kTitle, titleFont(), brand);
    OneLineText::paint(p, m_subtitleItem->rect(), Qt::AlignLeft, kSubtitle, subtitleFont(),
                       VespBrand::mutedText());
}

} // namespace vespera
