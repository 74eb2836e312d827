/*
 * Merges two INI files into one TeacherSettings, value by value, and writes changes to the
 * teacher's file only. load() parses each file into a FileValues whose unset members mean "missing
 * or unusable", then take() picks the teacher's value, else the school's, else leaves the struct's
 * default. The paths are fixed at construction, but the files are opened afresh on every load and
 * save, so the store holds no values that could go stale.
 */
#include "SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace ljudora {

namespace {

const QString relativeFile = QStringLiteral("ljudora/ljudora.conf");

// An XDG folder variable as the base directory rules read it: relative entries are ignored.
QStringList absoluteEntries(const QString& value)
{
    QStringList folders;
    // "/etc/xdg/:conf::/opt/x" gives "/etc/xdg" and "/opt/x": the relative and the empty entry
    // drop out, the order stays.
    for (const QString& entry : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(entry))
            folders << QDir::cleanPath(entry);
    return folders;
}

// Goes through text because an INI file yields strings. " 150 " reads as 150; a missing key,
// "150ms" or an empty value gives nullopt.
std::optional<int> readInt(const QVariant& value)
{
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Accepts just the two words, in any case. "1" or "yes" counts as unset, so the next source
// decides.
std::optional<bool> readBool(const QVariant& value)
{
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// The values one file holds that are in range; the others stay unset.
struct FileValues
{
    std::optional<int> pauseMs;
    std::optional<bool> sayWholeWord;
    std::optional<int> sizePercent;
    std::optional<TeacherSettings::PaperFont> paperFont;
    std::optional<bool> showWordStarts;
};

FileValues readFile(const QString& file)
{
    FileValues values;
    // An empty path is what systemFile() returns when no school file exists; all values then stay
    // unset.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return values;
    const QSettings settings(file, QSettings::IniFormat);
    // Out of range means unset, not clamped: 1200 falls through to the school's value or the
    // default. 0 is a real value and overrides a school's 150.
    if (const auto pause = readInt(settings.value(SettingsStore::pauseKey));
        pause && *pause >= 0 && *pause <= TeacherSettings::maxPauseMs)
        values.pauseMs = pause;
    values.sayWholeWord = readBool(settings.value(SettingsStore::wholeWordKey));
    const auto& sizes = TeacherSettings::sizesPercent;
    // Must be one of the listed sizes; 120 is dropped, not rounded.
    if (const auto size = readInt(settings.value(SettingsStore::sizeKey));
        size && std::find(sizes.begin(), sizes.end(), *size) != sizes.end())
        values.sizePercent = size;
    const QString font = settings.value(SettingsStore::paperFontKey).toString().trimmed().toLower();
    if (font == QLatin1String("toolkit"))
        values.paperFont = TeacherSettings::PaperFont::Toolkit;
    else if (font == QLatin1String("andika"))
        values.paperFont = TeacherSettings::PaperFont::Andika;
    values.showWordStarts = readBool(settings.value(SettingsStore::wordStartsKey));
    return values;
}

// Leaves `into` untouched when neither file has the value, so the caller must pass it in holding
// the default.
template <typename T>
void take(T& into, const std::optional<T>& own, const std::optional<T>& school)
{
    if (own)
        into = *own;
    else if (school)
        into = *school;
}

} // namespace

SettingsStore::SettingsStore() : SettingsStore(defaultUserFile(), defaultSystemFiles()) {}

SettingsStore::SettingsStore(QString userFile, QStringList systemFiles)
    : userFile_(std::move(userFile)), systemFiles_(std::move(systemFiles))
{
}

QString SettingsStore::defaultUserFile()
{
    // A relative XDG_CONFIG_HOME is to be ignored, as an unset one.
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder + QLatin1Char('/') + relativeFile;
}

QStringList SettingsStore::defaultSystemFiles()
{
    QStringList folders = absoluteEntries(qEnvironmentVariable("XDG_CONFIG_DIRS"));
    // Also taken when the variable is set but has no absolute entry.
    if (folders.isEmpty())
        folders << QStringLiteral("/etc/xdg");
    QStringList files;
    for (const QString& folder : folders)
        files << folder + QLatin1Char('/') + relativeFile;
    return files;
}

// These words must stay the ones readFile() compares with, or a saved font would read back as
// unset.
QString SettingsStore::paperFontValue(TeacherSettings::PaperFont font)
{
    return font == TeacherSettings::PaperFont::Andika ? QStringLiteral("andika")
                                                      : QStringLiteral("toolkit");
}

// Looks at the disk on each call, so a file created later is found. Later files are not consulted
// for values the first one lacks.
QString SettingsStore::systemFile() const
{
    for (const QString& file : systemFiles_)
        if (QFileInfo(file).isFile())
            return file;
    return {};
}

TeacherSettings SettingsStore::load() const
{
    const FileValues own = readFile(userFile_);
    const FileValues school = readFile(systemFile());
    TeacherSettings settings;
    take(settings.pauseMs, own.pauseMs, school.pauseMs);
    take(settings.sayWholeWord, own.sayWholeWord, school.sayWholeWord);
    take(settings.sizePercent, own.sizePercent, school.sizePercent);
    take(settings.paperFont, own.paperFont, school.paperFont);
    take(settings.showWordStarts, own.showWordStarts, school.showWordStarts);
    return settings;
}

void SettingsStore::save(const char* key, const QVariant& value) const
{
    QDir().mkpath(QFileInfo(userFile_).absolutePath());
    QSettings settings(userFile_, QSettings::IniFormat);
    settings.setValue(QLatin1String(key), value);
    // Writes now, so that status() below reports the outcome; left to the destructor, a failure
    // would come too late to throw.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("cannot write " + userFile_.toStdString());
}

// Sets all five keys, so afterwards no school value shows through. Each key is a separate write:
// if one throws, the earlier ones are already in the file.
void SettingsStore::save(const TeacherSettings& s) const
{
    save(pauseKey, s.pauseMs);
    save(wholeWordKey, s.sayWholeWord);
    save(sizeKey, s.sizePercent);
    save(paperFontKey, paperFontValue(s.paperFont));
    save(wordStartsKey, s.showWordStarts);
}

} // namespace ljudora
