#include "DefaultButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ljudora {

DefaultButton::DefaultButton(QWidget& window, QAbstractButton& defaultButton)
    : QObject(&window), window_(window), default_(&defaultButton)
{
    // Application-wide, so Enter is seen before a focused child (a line edit, a slider)
    // takes it; only key presses inside our window are looked at.
    qApp->installEventFilter(this);
}

bool DefaultButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A child may still hold Shift from a capital letter, or Ctrl; that is still Enter. Alt and
    // the logo key make it a desktop shortcut, which stays the desktop's.
    const Qt::KeyboardModifiers asEnter =
        Qt::KeypadModifier | Qt::ShiftModifier | Qt::ControlModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~asEnter) != Qt::NoModifier)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != &window_)
        return false;

    QWidget* focused = window_.focusWidget();
    auto* button = qobject_cast<QAbstractButton*>(focused);
    if (!button)
        button = default_;
    if (button && button->isEnabled())
        button->click();
    return true;
}

} // namespace ljudora
