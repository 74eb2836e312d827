/*
 * Starts the reading window: the command line is answered first, then QApplication is made, and
 * runWindow gets a function that builds the Form1 together with the SettingsFollower working on
 * it. The program's exit code is whatever runWindow returns.
 */
#include "Form1.h"
#include "ProgramStart.h"
#include "RunWindow.h"
#include "SettingsFollower.h"

#include <QApplication>

namespace {
// In the teacher's language: the Swedish is in the translation.
const char* const helpText = QT_TRANSLATE_NOOP("ljudora", R"(Usage: ljudora [--help | --version]

Sounds out words letter by letter. Type a word in the box and press Enter or Prata:
each letter is heard and written on the paper. Rensa pappret empties the paper and what
is waiting to be played.

The sounds are taken, file by file, from bokstäver/ in the working directory (started
from the menu that is /), from the own recordings in $XDG_DATA_HOME/ljudora/bokstäver/
(usually ~/.local/share/ljudora/bokstäver/) and from the sounds that come with Ljudora.

The teacher's settings (size, font, word starts, pause, whole word) are made in
ljudora-egna-ljud and kept in $XDG_CONFIG_HOME/ljudora/ljudora.conf (usually
~/.config/ljudora/ljudora.conf); the school's in /etc/xdg/ljudora/ljudora.conf. An open
window follows a change within a second.

  -h, --help   shows this help
  --version    shows which version of Ljudora this is
)");
} // namespace

int main(int argc, char** argv)
{
    // A value here is the exit code of a finished --help or --version; an empty one means that the
    // program goes on to open its window.
    if (const auto answered =
            ljudora::answerHelpOrVersion(argc, argv, "ljudora", "ljudora", helpText))
        return *answered;
    std::optional<ljudora::NoDisplayIsOneLine> noDisplay(std::in_place, "ljudora");
    QApplication app(argc, argv);
    // Ended here so that it covers the making of QApplication and nothing after it.
    noDisplay.reset();
    QApplication::setApplicationName(QStringLiteral("Ljudora"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.ljudora"));
    // The window is made inside the function, not here, so it is built only when runWindow calls
    // for it, and the unique_ptr hands its ownership over.
    return ljudora::runWindow(app, [] {
        auto window = std::make_unique<ljudora::Form1>();
        new ljudora::SettingsFollower(*window);
        return window;
    });
}
