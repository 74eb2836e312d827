#pragma once

#include <QProgressBar>

namespace ljudora {

// The input level while recording, on a decibel scale so speech fills the bar's middle and
// the last part shows a take about to clip. A progress bar, so screen readers read it.
class LevelMeter : public QProgressBar
{
    Q_OBJECT

public:
    static constexpr int floorDb = -60;

    explicit LevelMeter(QWidget* parent = nullptr);

    // `peak`: 0..1 of full scale; 0 empties the bar.
    void showPeak(float peak);
    double shownDb() const;
};

} // namespace ljudora
