#include "Form1.h"
#include "ProgramStart.h"
#include "RunWindow.h"
#include "SettingsFollower.h"

#include <QApplication>

namespace {
const char* const helpText = R"(Användning: ljudora [--help | --version]

Läser upp ord bokstav för bokstav. Skriv ett ord i rutan och tryck Enter eller Prata:
varje bokstav hörs och skrivs på pappret. Rensa pappret tömmer pappret och det som
väntar på att spelas.

Ljuden hämtas, fil för fil, ur bokstäver/ i arbetsmappen (startad från menyn är det /),
ur de egna inspelningarna i $XDG_DATA_HOME/ljudora/bokstäver/ (vanligen
~/.local/share/ljudora/bokstäver/) och ur ljuden som följer med Ljudora.

Lärarens inställningar (storlek, typsnitt, ordgränser, paus, hela ordet) görs i
ljudora-egna-ljud och sparas i $XDG_CONFIG_HOME/ljudora/ljudora.conf (vanligen
~/.config/ljudora/ljudora.conf); skolans i /etc/xdg/ljudora/ljudora.conf. Ett öppet
fönster följer en ändring inom en sekund.

  -h, --help   visar den här hjälpen
  --version    visar vilken version av Ljudora det är
)";
} // namespace

int main(int argc, char** argv)
{
    if (const auto answered = ljudora::answerHelpOrVersion(argc, argv, "ljudora", helpText))
        return *answered;
    std::optional<ljudora::NoDisplayIsOneLine> noDisplay(std::in_place, "ljudora");
    QApplication app(argc, argv);
    noDisplay.reset();
    QApplication::setApplicationName(QStringLiteral("Ljudora"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.ljudora"));
    return ljudora::runWindow(app, [] {
        auto window = std::make_unique<ljudora::Form1>();
        new ljudora::SettingsFollower(*window);
        return window;
    });
}
