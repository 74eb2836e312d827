#include "ClipFolder.h"
#include "ProgramStart.h"
#include "Recorder.h"
#include "TeacherWindow.h"
#include "UiLanguage.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {
const char* const helpText = R"(Användning: ljudora-egna-ljud [--help | --version]

Spelar in bokstavsljuden som Ljudora spelar med din egen röst. Välj en bokstav och håll
ned "Spela in" eller mellanslagstangenten medan du säger ljudet. Enter spelar upp.
Inspelningen sparas i
$XDG_DATA_HOME/ljudora/bokstäver/ (vanligen ~/.local/share/ljudora/bokstäver/) och
hörs i Ljudora från nästa ord. Fliken Inställningar ställer in läsfönstret (paus,
hela ordet, storlek, typsnitt, ordgränser); fliken Hela ord spelar in hela ord.

  -h, --help   visar den här hjälpen
  --version    visar vilken version av Ljudora det är
)";
} // namespace

int main(int argc, char** argv)
{
    if (const auto answered =
            ljudora::answerHelpOrVersion(argc, argv, "ljudora-egna-ljud", helpText))
        return *answered;
    std::optional<ljudora::NoDisplayIsOneLine> noDisplay(std::in_place, "ljudora-egna-ljud");
    QApplication app(argc, argv);
    noDisplay.reset();
    QApplication::setApplicationName(QStringLiteral("ljudora-egna-ljud"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ljudora \u2013 egna ljud"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.ljudora.egnaljud"));
    ljudora::installUiTranslation(app, QStringLiteral("egna-ljud"));
    ljudora::Recorder letters(
        ljudora::RecorderOptions{ljudora::ClipFolder::userClipFolder(), ljudora::ClipFolder()});
    ljudora::RecorderOptions wordOptions{
        ljudora::OwnRecordings::userWordFolder(),
        ljudora::ClipFolder(
            {{ljudora::ClipFolder::userDataFolder(), ljudora::ClipFolder::Source::Own}})};
    wordOptions.words = true;
    ljudora::Recorder words(wordOptions);
    ljudora::TeacherWindow window(letters, words);
    window.show();
    return app.exec();
}
