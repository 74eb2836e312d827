#pragma once

#include "Formants.h"

#include <array>
#include <string_view>

namespace ljudora::clips {

// Where Swedish puts its long vowels: Fant (1973), the means of 50 Swedish men (Hz), keyed by
// the letter that spells them in sounding out.
struct VowelTarget
{
    std::string_view key; // the letter (UTF-8)
    std::string_view ipa;
    Formants formants;
};
inline constexpr std::array<VowelTarget, 9> swedishLongVowels{{
    {"a", "ɑː", {600, 925, 2540}},
    {"e", "eː", {345, 2250, 2850}},
    {"i", "iː", {255, 2190, 3150}},
    {"o", "uː", {290, 595, 2330}},
    {"u", "ʉː", {285, 1640, 2250}},
    {"y", "yː", {260, 2060, 2675}},
    {"å", "oː", {390, 690, 2415}},
    {"ä", "ɛː", {505, 1935, 2540}},
    {"ö", "øː", {380, 1730, 2290}},
}};

// Hz to Bark (Traunmüller 1990).
double bark(double hz);

// Distance in Bark in the F1-F2 plane.
double barkDistance(const Formants& a, const Formants& b);

// Distance in Bark over F1, F2 and a half-weighted F3: which vowel a sound is heard as.
double vowelDistance(const Formants& a, const Formants& b);

// The target (for the letter `key`; nullptr if it is not a vowel) and the long vowel nearest
// to `measured`.
const VowelTarget* vowelTarget(std::string_view key);
const VowelTarget& nearestLongVowel(const Formants& measured);

} // namespace ljudora::clips
