#pragma once

#include "ReaderText.h"
#include "TextBox.h"

#include <QLineEdit>

namespace ljudora {

// The talk pass's text box, on a line edit of the window.
class LineEditTextBox final : public TextBox
{
public:
    explicit LineEditTextBox(QLineEdit& edit) : edit_(edit) {}
    std::u16string text() const override { return toReaderText(edit_.text()); }
    void setText(std::u16string_view text) override { edit_.setText(toQString(text)); }
    // Focus within our own window only; never raises or activates it.
    void giveFocus() override { edit_.setFocus(Qt::OtherFocusReason); }

private:
    QLineEdit& edit_;
};

} // namespace ljudora
