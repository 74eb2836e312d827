#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>

namespace ljudora {

// Turns holding Space into one press and one release, over the widgets it watches. X11 sends a
// held key as a stream of release/press pairs, and Qt does not flag every pair as auto-repeat
// (a press that reaches the queue late looks like a new one), so a release counts only when
// no press follows it within a few milliseconds.
class SpaceHold : public QObject
{
    Q_OBJECT

public:
    static constexpr int releaseSettleMs = 30;

    explicit SpaceHold(QObject* parent = nullptr);

    // Space pressed on `widget` starts a hold; a release is taken from any watched widget, since
    // the focus may have moved while the key was down.
    void startOn(QObject* widget);
    void watch(QObject* widget);
    bool held() const { return held_; }

signals:
    void pressed();
    void released();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<QObject*> starters_;
    QTimer settle_;
    bool held_ = false;
};

} // namespace ljudora
