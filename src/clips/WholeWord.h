#pragma once

#include "ClipFolder.h"
#include "DecodeWorker.h"

#include <QString>
#include <chrono>
#include <optional>

namespace ljudora {

// The whole word, said after the letters of a press: the teacher's own recording of it
// (ord/WORD.mp3 beside bokstäver/, the word in lower case) when that plays, else the text read
// by the speech synthesiser, at the letters' loudness.
namespace WholeWord {

// The silence between the last letter and the word.
inline constexpr std::chrono::milliseconds pause{300};

// The folder that holds "ord": the teacher's own folder of `clips`, or the one folder it was
// made with; empty for none.
QString ownFolderOf(const ClipFolder& clips);
// "ord\sol.mp3" for "Sol": where the own recording of `text` lies below that folder.
QString clipPath(const QString& text);
// "sol" for "Sol": the name a recording of `text` has, or none when it is no word that can be
// recorded (letters only, at most 64).
std::optional<QString> recordingName(const QString& text);
// The audio for `text`, made on the player's decoding thread.
DecodeWorker::Maker maker(const QString& text, const QString& ownFolder);

} // namespace WholeWord
} // namespace ljudora
