#pragma once

#include <QString>

namespace ljudora {

// One cell of the talk state: a text value that is read and written whole, plus an append
// so that the paper can grow by one character without copying everything it already holds.
class TextCell
{
public:
    virtual ~TextCell() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void append(const QString& tail) { setText(text() + tail); }
};

// A cell that is just a string: used by tests, tools and anything without a window.
class PlainCell final : public TextCell
{
public:
    explicit PlainCell(QString initial = {}) : value_(std::move(initial)) {}
    QString text() const override { return value_; }
    void setText(const QString& text) override { value_ = text; }
    void append(const QString& tail) override { value_.append(tail); }

private:
    QString value_;
};

} // namespace ljudora
