#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;

namespace ljudora {

// Gives a plain window the default button that dialogs have: Enter clicks the button that
// has the focus, or the default button when the focus is on anything that is not a button.
// Qt does this only inside a QDialog, so it is wired here.
class DefaultButton : public QObject
{
    Q_OBJECT

public:
    DefaultButton(QWidget& window, QAbstractButton& defaultButton);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QPointer<QAbstractButton> default_;
};

} // namespace ljudora
