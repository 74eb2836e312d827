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

} // namespace ljudora
