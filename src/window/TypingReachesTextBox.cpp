#include "TypingReachesTextBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace ljudora {

TypingReachesTextBox::TypingReachesTextBox(QWidget& window, QLineEdit& textBox)
    : QObject(&window), window_(window), textBox_(&textBox)
{
    qApp->installEventFilter(this);
}

namespace {
// Text that a line edit would insert: no control character, no blank (Space clicks a button).
bool isTyping(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers shortcut = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString text = key.text();
    if (text.isEmpty() || (key.modifiers() & shortcut) != Qt::NoModifier)
        return false;
    for (QChar c : text)
        if (c.category() == QChar::Other_Control || c == u' ')
            return false;
    return true;
}

bool aButtonIsHeld(const QWidget& window)
{
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isDown())
            return true;
    return false;
}
} // namespace

bool TypingReachesTextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !textBox_)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target == textBox_ || target->window() != &window_ ||
        target != window_.focusWidget())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!isTyping(key))
        return false;
    // A held button that lost the focus would drop its press, and its release would be no
    // click: the letter goes in, the focus waits for the release (as the tick does).
    if (!aButtonIsHeld(window_))
        textBox_->setFocus(Qt::OtherFocusReason);
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                   key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                   key.count());
    QCoreApplication::sendEvent(textBox_, &copy);
    return true;
}

} // namespace ljudora
