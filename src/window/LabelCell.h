#pragma once

#include "Label.h"
#include "ReaderText.h"
#include "TextCell.h"

namespace ljudora {

// A talk-state cell that is a label's caption: no copy of the value anywhere else.
class LabelCell final : public TextCell
{
public:
    explicit LabelCell(Label& label) : label_(label) {}
    std::u16string text() const override { return toReaderText(label_.caption()); }
    void setText(std::u16string_view text) override { label_.setCaption(toQString(text)); }
    void append(std::u16string_view tail) override { label_.appendCaption(toQString(tail)); }

private:
    Label& label_;
};

} // namespace ljudora
