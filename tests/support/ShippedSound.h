#pragma once

#include "PlayerSettings.h"
#include "fixtures/AudioFixtures.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace ljudora::test {

// What the window's player makes of the shipped clips of `keys`, played back to back: the left
// channel, at the start volume.
inline std::vector<float> expectedSound(const QStringList& keys)
{
    const float gain = PlayerSettings().leftGain();
    std::vector<float> all;
    for (const QString& key : keys)
        for (float s : decodeShippedClip(key))
            all.push_back(s * gain);
    return all;
}

// Whether `heard` holds exactly `expected`, sample for sample, within `tolerance` (one 16-bit
// step for what went through a WAV file).
inline bool soundsLike(const std::vector<float>& heard, const std::vector<float>& expected,
                       float tolerance = 1e-6f)
{
    if (heard.size() != expected.size()) {
        qWarning("heard %zu frames, expected %zu", heard.size(), expected.size());
        return false;
    }
    for (size_t i = 0; i < heard.size(); ++i) {
        if (std::fabs(heard[i] - expected[i]) > tolerance) {
            qWarning("sample %zu: heard %f, expected %f", i, heard[i], expected[i]);
            return false;
        }
    }
    return true;
}

} // namespace ljudora::test
