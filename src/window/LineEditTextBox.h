#pragma once

#include "TextBox.h"

#include <QLineEdit>

namespace ljudora {

// The talk pass's text box, on a line edit of the window.
class LineEditTextBox final : public TextBox
{
public:
    explicit LineEditTextBox(QLineEdit& edit) : edit_(edit) {}
    QString text() const override { return edit_.text(); }
    void setText(const QString& text) override { edit_.setText(text); }
    // Focus within our own window only; never raises or activates it.
    void giveFocus() override { edit_.setFocus(Qt::OtherFocusReason); }

private:
    QLineEdit& edit_;
};

} // namespace ljudora
