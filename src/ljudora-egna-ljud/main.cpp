/*
 * Starts the teacher's program: answers --help and --version, sets up the application with its
 * translation, names and icon, then makes one recorder for letters and one for words and shows
 * both in a TeacherWindow. The order matters, as translated texts are looked up when they are
 * needed and the window works on recorders it does not own.
 */
#include "ClipFolder.h"
#include "ProgramStart.h"
#include "Recorder.h"
#include "TeacherWindow.h"
#include "TerminationSignals.h"
#include "UiLanguage.h"

#include <QApplication>
#include <QIcon>

namespace {
// In the teacher's language: the Swedish is in the translation.
const char* const helpText =
    QT_TRANSLATE_NOOP("ljudora_egna_ljud", R"(Usage: ljudora-egna-ljud [--help | --version]

Records the letter sounds Ljudora plays in your own voice. Choose a letter and hold
down "Record" or the space bar while you say the sound. Enter plays. The recording
is saved in
$XDG_DATA_HOME/ljudora/bokstäver/ (usually ~/.local/share/ljudora/bokstäver/) and
is heard in Ljudora from the next word. The Inställningar tab sets up the reading
window (pause, whole word, size, font, word starts); the Hela ord tab records
whole words.

  -h, --help   shows this help
  --version    shows which version of Ljudora this is
)");
} // namespace

int main(int argc, char** argv)
{
    // Handled before QApplication is made, so help and version also work without a display.
    if (const auto answered = ljudora::answerHelpOrVersion(argc, argv, "ljudora-egna-ljud",
                                                           "ljudora_egna_ljud", helpText))
        return *answered;
    // An optional, so that it can be ended by reset() as soon as QApplication is made, the step
    // that fails when there is no display.
    std::optional<ljudora::NoDisplayIsOneLine> noDisplay(std::in_place, "ljudora-egna-ljud");
    QApplication app(argc, argv);
    noDisplay.reset();
    // Must come before the display name below and the window's texts, which are looked up once, as
    // they are set.
    ljudora::installUiTranslation(app);
    QApplication::setApplicationName(QStringLiteral("ljudora-egna-ljud"));
    QApplication::setApplicationDisplayName(
        QCoreApplication::translate("ljudora::RecorderWindow", "Ljudora – own sounds"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.ljudora.egnaljud"));
    // Every window of the program (the recorder, and whatever holds it) carries its icon.
    QIcon own;
    for (const char* size : {"16", "48", "128"})
        own.addFile(
            QStringLiteral(":/icons/org.example.ljudora.egnaljud-%1.png").arg(QLatin1String(size)));
    // The theme's icon is used if there is one; the built-in 16, 48 and 128 pixel images are the
    // fallback.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.example.ljudora.egnaljud"), own));
    // A signal to end ends the event loop, so the take waiting for review is removed with it.
    ljudora::endEventLoopOnTerminationSignals();
    // Both recorders are declared before the window, so they are destroyed after it and its
    // references stay valid to the end.
    ljudora::Recorder letters(
        ljudora::RecorderOptions{ljudora::ClipFolder::userClipFolder(), ljudora::ClipFolder()});
    ljudora::RecorderOptions wordOptions{
        ljudora::OwnRecordings::userWordFolder(),
        ljudora::ClipFolder(
            {{ljudora::ClipFolder::userDataFolder(), ljudora::ClipFolder::Source::Own}})};
    // Set before the recorder is built from these options; the letter recorder leaves it at its
    // default.
    wordOptions.words = true;
    ljudora::Recorder words(wordOptions);
    ljudora::TeacherWindow window(letters, words);
    window.show();
    return app.exec();
}
