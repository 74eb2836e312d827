#pragma once

#include <QObject>
#include <QPointer>

class QLineEdit;

namespace ljudora {

// A letter typed while a button or the player has the focus goes into the text box, and the
// focus goes with it: after a click on a button nothing typed is lost waiting for the focus
// tick. Enter, Space, Tab and shortcuts stay with the focused control, so a focused button is
// still clicked by them.
class TypingReachesTextBox : public QObject
{
    Q_OBJECT

public:
    TypingReachesTextBox(QWidget& window, QLineEdit& textBox);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QPointer<QLineEdit> textBox_;
};

} // namespace ljudora
