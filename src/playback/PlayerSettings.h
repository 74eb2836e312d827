#pragma once

#include <QString>

namespace ljudora {

// The stored settings of the player, with their start values. They are never changed while
// the program runs. Volume, balance and mute shape what is heard; rate must stay 1.0.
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
    int volume = 50; // 0 .. 100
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

    // Throws PlayerError for values the player cannot honour.
    void validate() const;

    // Linear gains for the left and right output channels.
    float leftGain() const;
    float rightGain() const;
};

} // namespace ljudora
