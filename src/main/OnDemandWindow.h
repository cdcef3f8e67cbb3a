#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace vespera {

// A window that exists only while it is shown: built when it is to be shown, deleted when
// it is closed, so one nobody looks at holds no widgets, drawing or backing store.
// Built again, it opens where the last one was closed.
class OnDemandWindow final : public QObject {
    Q_OBJECT
public:
    // Makes the window each time one is needed; may make none.
    using Factory = std::function<std::unique_ptr<QWidget>()>;

    explicit OnDemandWindow(Factory make, QObject* parent = nullptr);
    // Deletes the window if it is there.
    ~OnDemandWindow() override;

    // Builds the window if there is none, shows it and brings it to the front; false when
    // the factory made none.
    bool show();
    // The window while it exists.
    QWidget* window() const { return m_window; }
    // The title of the window last built; empty before the first.
    QString title() const { return m_title; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Factory m_make;
    QPointer<QWidget> m_window;
    QString m_title;
    QByteArray m_geometry;
};

} // namespace vespera
