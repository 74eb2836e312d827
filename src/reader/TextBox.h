#pragma once

#include <string>
#include <string_view>

namespace ljudora {

// What the talk pass needs of the one-line text box it reads from.
class TextBox
{
public:
    virtual ~TextBox() = default;
    virtual std::u16string text() const = 0;
    virtual void setText(std::u16string_view text) = 0;
    virtual void giveFocus() = 0;
};

// A text box that is just a string, for use without a window.
class PlainTextBox final : public TextBox
{
public:
    std::u16string text() const override { return text_; }
    void setText(std::u16string_view text) override { text_ = text; }
    void giveFocus() override {}

private:
    std::u16string text_;
};

} // namespace ljudora
