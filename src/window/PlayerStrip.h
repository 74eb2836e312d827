#pragma once

#include <QWidget>
#include <atomic>

class QAction;
class QLabel;
class QProgressBar;
class QSlider;
class QTimer;
class QToolButton;

namespace ljudora {

class ClipPlayer;

// The player's own face: a display of what it is doing on top, transport controls below
// (play/pause, stop, a position bar over the playlist, mute and volume), and a context menu
// with the same actions. It never shows a dialog.
class PlayerStrip : public QWidget
{
    Q_OBJECT

public:
    PlayerStrip(ClipPlayer& player, QWidget* parent = nullptr);

    // The controls in focus order, first to last.
    QList<QWidget*> focusChain() const;
    QString displayText() const;

public slots:
    void refresh();

private:
    void togglePlayPause();
    void requestRefresh();

    ClipPlayer& player_;
    QLabel* display_;
    QToolButton* playPause_;
    QToolButton* stop_;
    QProgressBar* position_;
    QToolButton* mute_;
    QSlider* volume_;
    QAction* playPauseAction_;
    QAction* muteAction_;
    QTimer* positionTimer_;
    std::atomic<bool> refreshPending_{false};
};

} // namespace ljudora
