#pragma once

#include <QMetaType>
#include <QString>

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
    bool outputAvailable = true;
    long long playedFrames = 0; // of the whole playlist
    long long totalFrames = 0;

    // One line for the display, in the program's language.
    QString text() const;
    // The letter a clip path is for, as a teacher would name it ("mellanslag" for the blank).
    static QString keyName(const QString& clipPath);

    bool operator==(const PlaybackStatus&) const = default;
};

} // namespace ljudora

Q_DECLARE_METATYPE(ljudora::PlaybackStatus)
