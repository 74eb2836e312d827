#pragma once

#include "ClipPlayer.h"
#include "LabelCell.h"
#include "LineEditTextBox.h"
#include "TalkPass.h"

#include <QWidget>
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
    Label* Label1;
    Label* Label2;
    Label* Label3;
    Label* Label4;
    Label* Label5;
    Label* Label6;
    PlayerStrip* WindowsMediaPlayer1;
    QPushButton* play;
    QLineEdit* Text1;
    QPushButton* Command1;
    QTimer* Timer1;

    ClipPlayer& player() { return *player_; }

private:
    void play_Click();
    void Command1_Click();
    void Timer1_Timer();
    // The timer's tick through the event boundary; also run once a held button is released.
    void tick();
    void wirePlayerStrip();
    // Runs one event handler; an error it throws is shown, and the program goes on.
    void guarded(const std::function<void()>& handler, bool isTalkPass);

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
    std::unique_ptr<TalkPass> talkPass_;
    // A tick that fell due while a button was held, waiting for its release.
    QMetaObject::Connection focusAfterRelease_;
};

} // namespace ljudora
