#include "Form1.h"

#include "DefaultButton.h"
#include "Error.h"
#include "Label.h"
#include "PlayerStrip.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <limits>

namespace ljudora {

namespace {
const QString programName = QStringLiteral("Ljudora");

Label* makeLabel(QWidget* parent, const char* name, const QString& caption, QRect place,
                 const QColor& background, const QColor& text)
{
    auto* label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setColours(background, text);
    label->setCaption(caption);
    return label;
}
} // namespace

Form1::Form1(Form1Options options, QWidget* parent)
    : QWidget(parent),
      player_(std::make_unique<ClipPlayer>(std::move(options.playerSettings), options.output,
                                           std::move(options.clips))),
      wrappedPlayer_(options.wrapPlayer ? options.wrapPlayer(*player_) : nullptr),
      operations_(wrappedPlayer_ ? wrappedPlayer_.get() : player_.get())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(programName);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    resize(fromTwips(4680), fromTwips(2430));

    // Created bottom first: later siblings are drawn over earlier ones. The labels lie under
    // every control with a window of its own.
    const QColor labelText = QPalette().color(QPalette::WindowText);
    Label1 = makeLabel(this, "Label1", TalkStartValues::length, twipsRect(240, 1560, 495, 495),
                       Qt::black, labelText);
    Label2 = makeLabel(this, "Label2", TalkStartValues::position, twipsRect(1320, 1440, 735, 735),
                       Qt::black, labelText);
    Label3 = makeLabel(this, "Label3", TalkStartValues::clipKey, twipsRect(2520, 1440, 975, 735),
                       Qt::black, labelText);
    Label4 = makeLabel(this, "Label4", TalkStartValues::prepared, twipsRect(3720, 1440, 735, 615),
                       Qt::black, labelText);
    Label5 = makeLabel(this, "Label5", TalkStartValues::paper, twipsRect(0, 1440, 4695, 735),
                       Qt::white, labelText);
    Label5->setAccessibleName(QStringLiteral("Pappret"));
    Label6 = makeLabel(this, "Label6", QStringLiteral("https://ljudora.example.org/"),
                       twipsRect(1920, 2250, 2295, 255), Qt::black, Qt::white);
    Label6->setAutoFillBackground(false);
    cells_ =
        std::make_unique<Cells>(Cells{LabelCell(*Label1), LabelCell(*Label2), LabelCell(*Label3),
                                      LabelCell(*Label4), LabelCell(*Label5)});

    WindowsMediaPlayer1 = new PlayerStrip(this);
    WindowsMediaPlayer1->setObjectName(QStringLiteral("WindowsMediaPlayer1"));
    const PlayerSettings& stored = player_->settings();
    WindowsMediaPlayer1->setGeometry(QRect(
        QPoint(0, fromTwips(2160)), twipsSizeOfExtent(stored.extentWidth, stored.extentHeight)));
    WindowsMediaPlayer1->setEnabled(stored.enabled);
    WindowsMediaPlayer1->setContextMenuEnabled(stored.enableContextMenu);
    wirePlayerStrip();

    play = new QPushButton(QStringLiteral("Prata"), this);
    play->setObjectName(QStringLiteral("play"));
    play->setGeometry(twipsRect(1680, 600, 1335, 375));
    play->setAccessibleDescription(QStringLiteral("Läser upp texten bokstav för bokstav"));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(0, 120, 4575, 375));
    Text1->setMaxLength(std::numeric_limits<int>::max()); // no length limit
    Text1->setAccessibleName(QStringLiteral("Text att läsa upp"));
    Text1->setAccessibleDescription(QStringLiteral("Skriv ett ord och tryck Enter"));

    Command1 = new QPushButton(QStringLiteral("Rensa pappret"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(1680, 960, 1335, 375));
    Command1->setAccessibleDescription(QStringLiteral("Tömmer pappret och spellistan"));

    // Focus order: the player's controls, then play, Text1, Command1.
    QList<QWidget*> chain = WindowsMediaPlayer1->focusChain();
    chain << play << Text1 << Command1;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    for (QPushButton* button : {play, Command1}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
    }
    new DefaultButton(*this, *play);

    textBox_ = std::make_unique<LineEditTextBox>(*Text1);
    talkPass_ = std::make_unique<TalkPass>(cells_->state(), *textBox_, *operations_);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(focusIntervalMs);

    connect(play, &QPushButton::clicked, this, [this] { guarded([this] { play_Click(); }, true); });
    connect(Command1, &QPushButton::clicked, this,
            [this] { guarded([this] { Command1_Click(); }, false); });
    connect(Timer1, &QTimer::timeout, this, &Form1::tick);
    Timer1->start();

    // Typing can start as soon as the window is up, without waiting for the first tick.
    Text1->setFocus(Qt::OtherFocusReason);
}

Form1::~Form1() = default;

void Form1::wirePlayerStrip()
{
    PlayerStrip* strip = WindowsMediaPlayer1;
    ClipPlayer* player = player_.get();
    connect(player, &ClipPlayer::statusChanged, strip, &PlayerStrip::showStatus);
    connect(player, &ClipPlayer::positionChanged, strip, &PlayerStrip::showPosition);
    connect(player, &ClipPlayer::volumeChanged, strip, &PlayerStrip::showVolume);
    connect(player, &ClipPlayer::mutedChanged, strip, &PlayerStrip::showMuted);
    connect(strip, &PlayerStrip::playClicked, player, &ClipPlayer::play);
    connect(strip, &PlayerStrip::pauseClicked, player, &ClipPlayer::pause);
    connect(strip, &PlayerStrip::stopClicked, player, &ClipPlayer::stop);
    connect(strip, &PlayerStrip::volumeChangeRequested, player, &ClipPlayer::setVolume);
    connect(strip, &PlayerStrip::muteToggled, player, &ClipPlayer::setMuted);
    const PlaybackStatus now = player->status();
    strip->showStatus(now);
    strip->showPosition(now.playedFrames, now.totalFrames);
    strip->showVolume(player->volume());
    strip->showMuted(player->isMuted());
}

void Form1::play_Click()
{
    talkPass_->run();
}

void Form1::Command1_Click()
{
    operations_->currentPlaylist().clear();
    cells_->paper.setText(QString());
}

void Form1::tick()
{
    guarded([this] { Timer1_Timer(); }, false);
}

void Form1::Timer1_Timer()
{
    // A button that loses the focus while held down drops its press, and the release would
    // then be no click: wait for the release, after the click has run.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->isDown() && button->window() == this) {
            disconnect(focusAfterRelease_);
            focusAfterRelease_ =
                connect(button, &QAbstractButton::released, this, &Form1::tick,
                        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
            return;
        }
    }
    textBox_->giveFocus();
}

void Form1::guarded(const std::function<void()>& handler, bool isTalkPass)
{
    QString failure;
    try {
        handler();
        return;
    } catch (const Error& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("Okänt fel");
    }
    if (isTalkPass) {
        // A pass that stopped half-way must not be the start of the next one.
        talkPass_->abandon();
    }
    auto* box = new QMessageBox(QMessageBox::Critical, programName, failure, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("errorBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace ljudora
