#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace ljudora {

// Every failure inside the program is one of these; the window's event boundary shows them.
// The message is UTF-8.
class Error : public std::runtime_error
{
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    explicit Error(const char* message) : std::runtime_error(message) {}
    // Text that renders itself as UTF-8 (the desktop's strings do), so each side words its
    // errors in its own string type.
    template <typename Text,
              typename = decltype(std::string(std::declval<const Text&>().toStdString()))>
    explicit Error(const Text& message) : std::runtime_error(message.toStdString())
    {
    }
    std::string message() const { return what(); }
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
