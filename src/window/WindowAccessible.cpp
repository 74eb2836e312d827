/*
 * Presents the window to assistive technology as a flat list of its controls in view, and tells Qt
 * which interface to make for Form1 and Label. The child methods ask controls_ anew, so an index
 * holds just as long as the set of visible controls does.
 */
#include "WindowAccessible.h"

#include "Form1.h"
#include "Label.h"
#include "LabelAccessible.h"

namespace ljudora {

WindowAccessible::WindowAccessible(QWidget* window, ControlsInView controls)
    : QAccessibleWidget(window, QAccessible::Window), controls_(std::move(controls))
{
}

int WindowAccessible::childCount() const
{
    return static_cast<int>(controls_().size());
}

QAccessibleInterface* WindowAccessible::child(int index) const
{
    const QList<QWidget*> controls = controls_();
    if (index < 0 || index >= controls.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(controls[index]);
}

int WindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // A control that is not in view gives -1, as indexOf finds nothing.
    return static_cast<int>(controls_().indexOf(qobject_cast<QWidget*>(child->object())));
}

QAccessibleInterface* WindowAccessible::childAt(int x, int y) const
{
    // Stacking order: a later control lies over an earlier one.
    const QList<QWidget*> controls = controls_();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(*it);
        if (iface && iface->rect().contains(x, y))
            return iface;
    }
    return nullptr;
}

namespace {
QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    // Qt tries an object's class name and then those of its base classes, so the casts below also
    // hold for subclasses.
    if (className == QLatin1String(Form1::staticMetaObject.className())) {
        auto* form = static_cast<Form1*>(object);
        return new WindowAccessible(form, [form] { return form->controlsInView(); });
    }
    if (className == QLatin1String(Label::staticMetaObject.className()))
        return new LabelAccessible(static_cast<Label*>(object));
    // Null leaves the object to Qt's other factories.
    return nullptr;
}
} // namespace

void installAccessibility()
{
    QAccessible::installFactory(accessibleFor);
}

} // namespace ljudora
