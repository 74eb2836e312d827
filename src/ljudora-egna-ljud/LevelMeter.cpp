/*
 * Shows a linear peak on a decibel bar that counts in tenths, from -600 to 0, which is why shownDb
 * divides by ten.
 */
#include "LevelMeter.h"

#include <algorithm>
#include <cmath>

namespace ljudora {

LevelMeter::LevelMeter(QWidget* parent) : QProgressBar(parent)
{
    setRange(floorDb * 10, 0);
    setValue(floorDb * 10);
    setTextVisible(false);
    setAccessibleName(tr("Sound level"));
    setAccessibleDescription(tr("How loud the microphone hears you right now"));
}

void LevelMeter::showPeak(float peak)
{
    // Zero has no logarithm, so silence is put at the floor. A peak of 0.5 is about -6.02 dB and
    // sets the bar to -60.
    const double db = peak > 0 ? 20.0 * std::log10(peak) : floorDb;
    setValue(static_cast<int>(std::lround(std::clamp<double>(db, floorDb, 0) * 10)));
}

double LevelMeter::shownDb() const
{
    return value() / 10.0;
}

} // namespace ljudora
