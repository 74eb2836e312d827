#pragma once

#include <QtGlobal>
#include <optional>

namespace ljudora {

// --help and --version, answered on standard output before any window or display is
// needed: the exit code to end with, or nothing when the program is to go on. `help` is the
// program's help text in English, shown in the teacher's language (its translation in
// `context`, see UiLanguage.h).
std::optional<int> answerHelpOrVersion(int argc, char** argv, const char* program,
                                       const char* context, const char* help);

// While this lives (around the making of the application object), a toolkit that finds no
// display ends the program with one plain line and exit code 1, instead of its own lines and
// an abort. What the toolkit said meanwhile is passed on if it started after all.
class NoDisplayIsOneLine
{
public:
    explicit NoDisplayIsOneLine(const char* program);
    ~NoDisplayIsOneLine();
    NoDisplayIsOneLine(const NoDisplayIsOneLine&) = delete;
    NoDisplayIsOneLine& operator=(const NoDisplayIsOneLine&) = delete;
};

} // namespace ljudora
