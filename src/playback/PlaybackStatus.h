#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <functional>

namespace ljudora {

// A short account of what the player is doing, for its display.
struct PlaybackStatus
{
    enum class Activity
    {
        Stopped,
        Playing,
        Paused
    };

    Activity activity = Activity::Stopped;
    QString currentClip;  // the clip sounding now, when playing or paused
    int currentItem = -1; // its index in the playlist since the last clear
    QString skippedClip;  // the last clip that could not be played
    QString skipReason;   // why
    int skippedItem = -1; // its index in the playlist
    // Every clip skipped since playing last started, in order (the first 64), their items,
    // and how many there were in all.
    QStringList skippedClips;
    QList<int> skippedItems;
    int skippedCount = 0;
    // The last clip heard from the shipped set because the own recording of it cannot be
    // played, or because the own folder cannot be read at all.
    QString ownReplacedClip;
    bool ownFolderUnreadable = false;
    int ownReplacedItem = -1;
    bool outputAvailable = true;
    long long playedFrames = 0; // of the whole playlist
    long long totalFrames = 0;

    // More skipped letters than this are counted rather than named.
    static constexpr qsizetype maxSkippedNamed = 8;

    // One line for the display, in plain Swedish: "Spelar: h", "Inget ljud för ©",
    // "Inget ljud ut". Characters that cannot be shown (`shown` says which can) are named by
    // their code point.
    QString text(const std::function<bool(char32_t)>& shown = {}) const;
    // The letter a clip path is for, as a teacher would name it ("mellanslag" for the blank).
    static QString keyName(const QString& clipPath);

    bool operator==(const PlaybackStatus&) const = default;
};

} // namespace ljudora

Q_DECLARE_METATYPE(ljudora::PlaybackStatus)
