#pragma once

#include "Label.h"
#include "TextCell.h"

namespace ljudora {

// A talk-state cell that is a label's caption: no copy of the value anywhere else.
class LabelCell final : public TextCell
{
public:
    explicit LabelCell(Label& label) : label_(label) {}
    QString text() const override { return label_.caption(); }
    void setText(const QString& text) override { label_.setCaption(text); }
    void append(const QString& tail) override { label_.appendCaption(tail); }

private:
    Label& label_;
};

} // namespace ljudora
