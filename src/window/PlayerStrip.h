#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QProgressBar;
class QSlider;
class QToolButton;

namespace ljudora {

struct PlaybackStatus;

// The player's own face: a display of what it is doing on top, transport controls below
// (play/pause, stop, a position bar over the playlist, mute and volume), and a context menu
// with the same actions. It shows what it is told and emits what the user asks for; whoever
// owns it wires both to a player. It never shows a dialog.
class PlayerStrip : public QWidget
{
    Q_OBJECT

public:
    explicit PlayerStrip(QWidget* parent = nullptr);

    // The controls in focus order, first to last.
    QList<QWidget*> focusChain() const;
    QString displayText() const;
    void setContextMenuEnabled(bool enabled);
    // The height of the display, the part of the strip that is in view; the controls below it
    // grow with it.
    void setDisplayHeight(int height);

public slots:
    void showStatus(const ljudora::PlaybackStatus& status);
    void showPosition(qint64 played, qint64 total);
    void showVolume(int volume);
    void showMuted(bool muted);

signals:
    void playClicked();
    void pauseClicked();
    void stopClicked();
    void volumeChangeRequested(int volume);
    void muteToggled(bool muted);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void playOrPause();
    // The play or pause and the stop symbols, in colours for the palette the buttons have now.
    void drawSymbols();
    void layOut();
    void showStatusLine();

    QLabel* display_;
    QToolButton* playPause_;
    QToolButton* stop_;
    QProgressBar* position_;
    QToolButton* mute_;
    QSlider* volume_;
    QAction* playPauseAction_;
    QAction* stopAction_;
    QAction* muteAction_;
    QAction* louderAction_;
    QAction* softerAction_;
    bool playing_ = false;
    int displayHeight_;
    QString statusLine_; // whole, as a screen reader gets it; the display may elide it
};

} // namespace ljudora
