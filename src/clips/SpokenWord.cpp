#include "SpokenWord.h"

#include "ClipError.h"
#include "ClipPipeline.h"

#include <algorithm>
#include <espeak-ng/speak_lib.h>
#include <list>
#include <mutex>
#include <utility>

namespace ljudora::clips {

namespace {

// A calm reading pace for a child listening for the word (espeak-ng's own is 175).
constexpr int wordsPerMinute = 150;
constexpr size_t keptTexts = 32;

// libespeak-ng is one synthesiser per process, driven through global calls: it is set up once
// and used by one caller at a time.
class Synthesiser
{
public:
    static Synthesiser& instance()
    {
        static Synthesiser synthesiser;
        return synthesiser;
    }
    Synthesiser(const Synthesiser&) = delete;
    Synthesiser& operator=(const Synthesiser&) = delete;

    // Under the caller's lock.
    MonoAudio speak(const std::string& text)
    {
        if (rate_ <= 0 || !swedish_)
            throw ClipError(ClipError::Kind::Unreadable, "no Swedish voice for speech");
        MonoAudio audio{rate_, {}};
        const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                                 espeakCHARS_UTF8, nullptr, &audio.samples);
        if (result != EE_OK)
            throw ClipError(ClipError::Kind::Unreadable, "speech synthesis failed");
        return audio;
    }

private:
    Synthesiser()
    {
        rate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate_ <= 0)
            return;
        espeak_SetSynthCallback(&Synthesiser::collect);
        swedish_ = espeak_SetVoiceByName("sv") == EE_OK;
        espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
        // Half its own volume: at full volume a long text can reach full scale, which the clip
        // pipeline refuses as a clipped recording. The pipeline sets the loudness anyway.
        espeak_SetParameter(espeakVOLUME, 50, 0);
    }
    ~Synthesiser()
    {
        if (rate_ > 0)
            espeak_Terminate();
    }

    static int collect(short* wav, int count, espeak_EVENT* events)
    {
        if (!wav || !events)
            return 0;
        auto* samples = static_cast<std::vector<float>*>(events->user_data);
        for (int i = 0; i < count; ++i)
            samples->push_back(static_cast<float>(wav[i]) / 32768.0f);
        return 0; // go on
    }

    int rate_ = 0;
    bool swedish_ = false;
};

std::mutex mutex;
// The texts read last, newest first.
std::list<std::pair<std::string, std::shared_ptr<const MonoAudio>>> kept;

} // namespace

std::shared_ptr<const MonoAudio> spokenWord(const std::string& text)
{
    std::lock_guard lock(mutex);
    const auto it = std::find_if(kept.begin(), kept.end(),
                                 [&](const auto& entry) { return entry.first == text; });
    if (it != kept.end()) {
        kept.splice(kept.begin(), kept, it);
        return it->second;
    }
    auto clip = std::make_shared<const MonoAudio>(processClip(Synthesiser::instance().speak(text)));
    kept.emplace_front(text, clip);
    if (kept.size() > keptTexts)
        kept.pop_back();
    return clip;
}

} // namespace ljudora::clips
