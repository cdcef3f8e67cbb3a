#pragma once

#include "ui/kit/KeycapButton.h"

#include <functional>

class QVBoxLayout;

namespace vespera {

class PaintedItem;

// A key with a symbol over a short title that runs an action when clicked. It lights up
// while the pointer is over it (never while disabled) and has no other state.
class ActionKey : public KeycapButton {
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol)
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    static constexpr int kHeight = 62;
    static constexpr int kSpacing = 7;
    static constexpr int kSymbolPointSize = 15;
    static constexpr int kSymbolFrameHeight = 20;
    static constexpr int kTitlePixelSize = 11;
    static constexpr qreal kIdleSymbolOpacity = 0.75;
    static constexpr qreal kSymbolGlowOpacity = 0.60;
    static constexpr qreal kSymbolGlowRadius = 6.0;

    ActionKey(const QString& symbol, const QString& title, std::function<void()> action,
              QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QString title() const { return m_title; }
    void setSymbol(const QString& symbol);
    void setTitle(const QString& title);
    void setAction(std::function<void()> action);

protected:
    void paintLabel(QPainter& painter) override;
    qreal litAmount() const override;

private:
    void updateHints();

    QString m_symbol;
    QString m_title;
    std::function<void()> m_action;
    PaintedItem* m_symbolItem;
    PaintedItem* m_titleItem;
    QVBoxLayout* m_stack;
};

} // namespace vespera
