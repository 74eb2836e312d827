#pragma once

#include <string>
#include <string_view>

namespace ljudora {

// One cell of the talk state: a text value that is read and written whole, plus an append
// so that the paper can grow by one character without copying everything it already holds.
class TextCell
{
public:
    virtual ~TextCell() = default;
    virtual std::u16string text() const = 0;
    virtual void setText(std::u16string_view text) = 0;
    virtual void append(std::u16string_view tail) { setText(text().append(tail)); }
};

// A cell that is just a string: used by tests, tools and anything without a window.
class PlainCell final : public TextCell
{
public:
    explicit PlainCell(std::u16string_view initial = {}) : value_(initial) {}
    std::u16string text() const override { return value_; }
    void setText(std::u16string_view text) override { value_.assign(text.begin(), text.end()); }
    void append(std::u16string_view tail) override { value_.append(tail); }

private:
    std::u16string value_;
};

} // namespace ljudora
