#pragma once

#include <QString>

namespace ljudora {

// The stored settings of the player, with their start values; the program never changes them
// (the player strip's volume and mute change the player's own copy). Every value that would
// change what is heard or shown is either honoured or refused by validate(): volume, balance
// and mute shape what is heard, enableContextMenu what the strip offers; the rest have one
// value that this player can honour.
struct PlayerSettings
{
    QString url;
    double rate = 1.0;
    int balance = 0; // -100 (left only) .. 100 (right only)
    double currentPosition = 0.0;
    QString defaultFrame;
    int playCount = 1;
    bool autoStart = true;
    int currentMarker = 0;
    bool invokeURLs = true;
    QString baseURL;
    int volume = 50; // 0 .. 100, perceptual (gainForVolume)
    bool mute = false;
    QString uiMode = QStringLiteral("full");
    bool stretchToFit = false;
    bool windowlessVideo = false;
    bool enabled = true;
    bool enableContextMenu = true;
    bool fullScreen = false;
    QString samiStyle;
    QString samiLang;
    QString samiFilename;
    QString captioningId;
    bool enableErrorDialogs = false;
    // Extent in hundredths of a millimetre.
    int extentWidth = 8281;
    int extentHeight = 1720;

    // Throws PlayerError naming the first value the player cannot honour.
    void validate() const;

    // Linear gains for the left and right output channels.
    float leftGain() const;
    float rightGain() const;

    // Linear gain for a volume of 0..100, on a logarithmic curve so that equal steps of the
    // slider sound like equal steps: 0 is silence, 100 full scale, 50 about -16 dB.
    static float gainForVolume(int volume);
};

} // namespace ljudora
