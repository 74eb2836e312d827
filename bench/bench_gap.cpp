// Silence between consecutive clips, counted in samples: "hello world" from the shipped clip
// set, and a continuous tone cut into clips, each rendered through the real player into a WAV
// file. Prints one line per case: name, inserted samples, longest silent run inside.

#include "ClipPlayer.h"
#include "TalkPass.h"
#include "fixtures/AudioFixtures.h"
#include "fixtures/ClipDir.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

using namespace ljudora;
using namespace ljudora::test;

namespace {

// Any sample of 1e-4 or more in size resets the count, so a run has no gaps in it. A `to` past the
// end is cut off at the size of s, and an empty range gives 0.
size_t longestSilentRun(const std::vector<float>& s, size_t from, size_t to)
{
    size_t longest = 0, run = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        run = std::fabs(s[i]) < 1e-4f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

struct Result
{
    // Negative when the render is shorter than the clips' own decoded lengths added up.
    long long inserted;
    size_t silentRun;
};

Result renderKeys(const ClipFolder& folder, const QStringList& keys)
{
    QTemporaryDir tmp;
    const QString wav = tmp.path() + "/out.wav";
    size_t expected = 0;
    {
        // The inner scope destroys the player before the WAV it writes is read back.
        PlayerSettings full;
        full.volume = 100;
        ClipPlayer player(full, OutputTarget::wavFile(wav), folder);
        for (const QString& key : keys) {
            // A repeated key counts each time, as it is queued each time: hello-world has two "l"
            // and two "o".
            expected += decodeClip(folder, key).size();
            player.currentPlaylist().appendItem(
                player.newMedia(TalkPass::clipPath(toReaderText(key))));
        }
        player.controls().play();
        player.waitUntilIdle(std::chrono::minutes(1));
    }
    const Pcm pcm = readWav(wav);
    const std::vector<float> left = pcm.channel(0);
    return {static_cast<long long>(pcm.frames()) - static_cast<long long>(expected),
            longestSilentRun(left, 0, left.size())};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    const QStringList hello{"h", "e", "l", "o", "ms", "w", "o", "r", "l", "d"};
    const Result speech = renderKeys(ClipFolder(ClipFolder::installedDataFolder()), hello);
    std::printf("gap hello-world inserted=%lld\n", speech.inserted);

    ClipDir clips;
    // None is a multiple of 1152, the samples in an MPEG-1 Layer III frame, so encoding has to
    // pad. Padding kept by both decodeClip and the player would cancel out of `inserted`, but can
    // still show as a silent run.
    const size_t lengths[] = {5003, 7919, 1201, 11025, 2999, 8191, 4410, 6007};
    double t = 0;
    QStringList keys;
    for (size_t i = 0; i < std::size(lengths); ++i) {
        const QString key = QStringLiteral("t%1").arg(i);
        // t carries the phase over the seam: clip 1 starts at 5003 / 44100 = 0.1134 s, just where
        // clip 0 ended.
        clips.addMp3(key, sine(440, t, lengths[i], 44100, 1));
        t += lengths[i] / 44100.0;
        keys << key;
    }
    const Result tone = renderKeys(clips.folder(), keys);
    std::printf("gap tone inserted=%lld silent_run=%zu\n", tone.inserted, tone.silentRun);
    return 0;
}
