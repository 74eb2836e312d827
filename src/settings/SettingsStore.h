#pragma once

#include "TeacherSettings.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace ljudora {

// Where the settings are kept: the teacher's own file, $XDG_CONFIG_HOME/ljudora/ljudora.conf,
// and a school's system-wide one, the first ljudora/ljudora.conf in $XDG_CONFIG_DIRS (by
// default /etc/xdg), which supplies every value the teacher has not set. A value that is out
// of range or unreadable counts as not set, so a damaged file never gives the child a broken
// window.
class SettingsStore
{
public:
    // The names the values are kept under.
    static constexpr const char* pauseKey = "pauseMs";
    static constexpr const char* wholeWordKey = "sayWholeWord";
    static constexpr const char* sizeKey = "sizePercent";
    static constexpr const char* paperFontKey = "paperFont";
    static constexpr const char* wordStartsKey = "showWordStarts";

    SettingsStore();
    // For tests: other files than the environment names.
    SettingsStore(QString userFile, QStringList systemFiles);

    const QString& userFile() const { return userFile_; }
    // Every file that could be the system-wide one, in the order they are tried.
    const QStringList& systemFiles() const { return systemFiles_; }
    // The system-wide file in use: the first of systemFiles() that exists, or empty.
    QString systemFile() const;

    TeacherSettings load() const;
    // Writes one value into the teacher's file at once; throws std::runtime_error when the file
    // cannot be written.
    void save(const char* key, const QVariant& value) const;
    void save(const TeacherSettings& settings) const;

    // How a paper font is written in the file.
    static QString paperFontValue(TeacherSettings::PaperFont font);

    static QString defaultUserFile();
    static QStringList defaultSystemFiles();

private:
    QString userFile_;
    QStringList systemFiles_;
};

} // namespace ljudora
