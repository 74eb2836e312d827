#pragma once

#include <QString>
#include <stdexcept>

namespace ljudora {

// Every failure inside the program is one of these; the window's event boundary shows them.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A cell whose text does not read as the number the pass needs.
class ConversionError : public Error
{
public:
    using Error::Error;
};

// A player operation that could not be carried out.
class PlayerError : public Error
{
public:
    using Error::Error;
};

} // namespace ljudora
