#pragma once

#include <QString>

namespace ljudora {

// What the talk pass needs of the one-line text box it reads from.
class TextBox
{
public:
    virtual ~TextBox() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void giveFocus() = 0;
};

// A text box that is just a string, for use without a window.
class PlainTextBox final : public TextBox
{
public:
    QString text() const override { return text_; }
    void setText(const QString& text) override { text_ = text; }
    void giveFocus() override {}

private:
    QString text_;
};

} // namespace ljudora
