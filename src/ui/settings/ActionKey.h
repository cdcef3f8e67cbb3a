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
    static constexpr int height = 62;
    static constexpr int spacing = 7;
    static constexpr int symbolPointSize = 15;
    static constexpr int symbolFrameHeight = 20;
    static constexpr int titlePixelSize = 11;
    static constexpr qreal idleSymbolOpacity = 0.75;
    static constexpr qreal symbolGlowOpacity = 0.60;
    static constexpr qreal symbolGlowRadius = 6.0;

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
