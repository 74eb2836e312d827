/*
 * Formants are compared on the Bark scale instead of in Hz, and both the distances and the search
 * for the nearest vowel rest on bark(). Lookups hand out entries of the constant table, so callers
 * own nothing.
 */
#include "VowelTargets.h"

#include <algorithm>
#include <cmath>

namespace ljudora::clips {

double bark(double hz)
{
    return 26.81 * hz / (1960 + hz) - 0.53;
}

double barkDistance(const Formants& a, const Formants& b)
{
    return std::hypot(bark(a.f1) - bark(b.f1), bark(a.f2) - bark(b.f2));
}

double vowelDistance(const Formants& a, const Formants& b)
{
    // Halved before squaring: a difference of 1 Bark in F3 adds only 0.25 to the squared distance.
    const double d3 = 0.5 * (bark(a.f3) - bark(b.f3));
    return std::sqrt(std::pow(barkDistance(a, b), 2) + d3 * d3);
}

const VowelTarget* vowelTarget(std::string_view key)
{
    // é is sounded as e.
    const std::string_view letter = key == "é" ? std::string_view("e") : key;
    for (const VowelTarget& t : swedishLongVowels)
        if (t.key == letter)
            return &t;
    return nullptr;
}

const VowelTarget& nearestLongVowel(const Formants& measured)
{
    // The table is never empty, so there is an element to return; on a tie the earlier entry wins.
    return *std::min_element(swedishLongVowels.begin(), swedishLongVowels.end(),
                             [&](const VowelTarget& a, const VowelTarget& b) {
                                 return vowelDistance(measured, a.formants) <
                                        vowelDistance(measured, b.formants);
                             });
}

} // namespace ljudora::clips
