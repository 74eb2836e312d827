#include "SettingsFollower.h"

#include "Form1.h"

namespace ljudora {

SettingsFollower::SettingsFollower(Form1& window, SettingsStore store)
    : QObject(&window), window_(window), watch_(new SettingsWatch(std::move(store), this))
{
    apply(window_, watch_->current());
    connect(watch_, &SettingsWatch::changed, this,
            [this](const TeacherSettings& settings) { apply(window_, settings); });
}

QString SettingsFollower::paperFamily(TeacherSettings::PaperFont font)
{
    return font == TeacherSettings::PaperFont::Andika ? QStringLiteral("Andika") : QString();
}

void SettingsFollower::apply(Form1& window, const TeacherSettings& settings)
{
    window.setPauseBetweenSounds(std::chrono::milliseconds(settings.pauseMs));
    window.setSayWholeWord(settings.sayWholeWord);
    window.setPaperFontFamily(paperFamily(settings.paperFont));
    window.setShowWordStarts(settings.showWordStarts);
    window.setSizeFactor(settings.sizeFactor());
}

} // namespace ljudora
