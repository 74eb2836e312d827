#pragma once

#include "ClipPlayer.h"
#include "LabelCell.h"
#include "LineEditTextBox.h"
#include "PaperMap.h"
#include "TalkPass.h"

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QTimer;

namespace ljudora {

class Label;
class PlayerStrip;

struct Form1Options
{
    OutputTarget output = OutputTarget::system();
    ClipFolder clips;
    // Lets tests put a player that fails on purpose between the handlers and the real one.
    std::function<std::unique_ptr<MediaPlayer>(ClipPlayer&)> wrapPlayer;
    PlayerSettings playerSettings;

    static Form1Options withOutput(OutputTarget output)
    {
        Form1Options options;
        options.output = std::move(output);
        return options;
    }
};

// The program's only window: the text box, the talk and clear buttons, the paper, the player
// strip, and four labels out of sight whose captions hold the talk state.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    // Throws when the player cannot be made: settings it refuses (PlayerError), an output
    // thread that cannot start (std::system_error).
    explicit Form1(Form1Options options = {}, QWidget* parent = nullptr);
    ~Form1() override;

    static constexpr int focusIntervalMs = 2000;

    // The controls, under the names the rest of the program knows them by.
    Label* Label1 = nullptr;
    Label* Label2 = nullptr;
    Label* Label3 = nullptr;
    Label* Label4 = nullptr;
    Label* Label5 = nullptr;
    Label* Label6 = nullptr;
    PlayerStrip* WindowsMediaPlayer1 = nullptr;
    QPushButton* play = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The teacher's pace: silence between the sounds of one word.
    void setPauseBetweenSounds(std::chrono::milliseconds pause);
    // After the sounds of a press, a pause and then the whole text said as one word, all of
    // its characters highlighted on the paper while it sounds.
    void setSayWholeWord(bool on);

    // The teacher's size for the whole window: every place and font times `factor`.
    void setSizeFactor(double factor);
    double sizeFactor() const { return sizeFactor_; }
    // The font family of the paper; empty for the window's own font.
    void setPaperFontFamily(const QString& family);
    // A gap on the paper, drawn only, where each word began.
    void setShowWordStarts(bool on);

    ClipPlayer& player() { return *player_; }

    // What a user can see, in reading order: what a screen reader is shown.
    QList<QWidget*> controlsInView() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Places the controls from their twips for this screen and font.
    void layOut();
    // The window's font at the teacher's size.
    void applySize();
    void showWordStarts();
    void play_Click();
    void queueWholeWord();
    void Command1_Click();
    void Timer1_Timer();
    // The timer's tick through the event boundary; also run once a held button is released.
    void tick();
    void wirePlayerStrip();
    void showSounding(int item);
    void showStatus(PlaybackStatus status);
    // Runs one event handler; an error it throws is shown, and the program goes on.
    void guarded(const std::function<void()>& handler, bool isTalkPass);

    QString ownWordFolder_; // where the teacher's own word recordings are (before the player)
    std::unique_ptr<ClipPlayer> player_;
    std::unique_ptr<MediaPlayer> wrappedPlayer_;
    MediaPlayer* operations_;
    // The talk state: the captions of Label1 to Label5.
    struct Cells
    {
        LabelCell length, position, clipKey, prepared, paper;
        TalkState state() { return {length, position, clipKey, prepared, paper}; }
    };
    std::unique_ptr<Cells> cells_;
    std::unique_ptr<LineEditTextBox> textBox_;
    // Which paper characters each queued item sounds, for the highlight and the replay.
    std::unique_ptr<PaperMap> paperMap_;
    QSize clientSize_; // in pixels, as the last layout made it
    double sizeFactor_ = 1.0;
    QString paperFamily_;
    bool showWordStarts_ = false;
    QList<qsizetype> wordStarts_; // paper characters where a press began, after the first
    // Between the talk pass and the paper map: the whole word joins the pass before it plays.
    std::unique_ptr<MediaPlayer> beforePlay_;
    std::unique_ptr<TalkPass> talkPass_;
    bool sayWholeWord_ = false;
    // A tick that fell due while a button was held, waiting for its release.
    QMetaObject::Connection focusAfterRelease_;
};

} // namespace ljudora
