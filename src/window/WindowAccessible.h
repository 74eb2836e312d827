#pragma once

#include <QAccessibleWidget>
#include <functional>

namespace ljudora {

// The top-level window as a screen reader sees it: a frame whose children are only the
// controls a user can see; what lies beneath the paper or the player is left out.
class WindowAccessible final : public QAccessibleWidget
{
public:
    using ControlsInView = std::function<QList<QWidget*>()>;
    WindowAccessible(QWidget* window, ControlsInView controls);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    ControlsInView controls_;
};

// Makes Ljudora's own widgets known to Qt's accessibility; safe to call more than once.
void installAccessibility();

} // namespace ljudora
