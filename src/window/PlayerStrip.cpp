#include "PlayerStrip.h"

#include "ClipPlayer.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace ljudora {

namespace {
constexpr int displayHeight = 18;
constexpr int controlsTop = 20;
constexpr int controlHeight = 24;
constexpr int positionRefreshMs = 100;
} // namespace

PlayerStrip::PlayerStrip(ClipPlayer& player, QWidget* parent)
    : QWidget(parent), player_(player), display_(new QLabel(this)),
      playPause_(new QToolButton(this)), stop_(new QToolButton(this)),
      position_(new QProgressBar(this)), mute_(new QToolButton(this)),
      volume_(new QSlider(Qt::Horizontal, this)),
      playPauseAction_(new QAction(QStringLiteral("Spela"), this)),
      muteAction_(new QAction(QStringLiteral("Ljud av"), this)), positionTimer_(new QTimer(this))
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setAccessibleName(QStringLiteral("Spelare"));
    setAccessibleDescription(QStringLiteral("Spelar upp bokstavsljuden"));

    // The display is the part that is always in view, so it is where the focus lands.
    display_->setGeometry(0, 0, 313, displayHeight);
    display_->setTextFormat(Qt::PlainText);
    display_->setFocusPolicy(Qt::StrongFocus);
    display_->setIndent(4);
    display_->setAccessibleName(QStringLiteral("Spelarens display"));

    const QStyle* s = style();
    playPause_->setGeometry(2, controlsTop, 28, controlHeight);
    playPause_->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
    playPause_->setAccessibleName(QStringLiteral("Spela eller pausa"));
    stop_->setGeometry(32, controlsTop, 28, controlHeight);
    stop_->setIcon(s->standardIcon(QStyle::SP_MediaStop));
    stop_->setAccessibleName(QStringLiteral("Stoppa"));
    position_->setGeometry(64, controlsTop + 6, 136, 12);
    position_->setRange(0, 1000);
    position_->setTextVisible(false);
    position_->setAccessibleName(QStringLiteral("Position i spellistan"));
    mute_->setGeometry(204, controlsTop, 28, controlHeight);
    mute_->setCheckable(true);
    mute_->setIcon(s->standardIcon(QStyle::SP_MediaVolume));
    mute_->setAccessibleName(QStringLiteral("Ljud av"));
    volume_->setGeometry(234, controlsTop, 76, controlHeight);
    volume_->setRange(0, 100);
    volume_->setValue(player_.settings().volume);
    volume_->setAccessibleName(QStringLiteral("Volym"));
    for (QToolButton* b : {playPause_, stop_, mute_})
        b->setFocusPolicy(Qt::StrongFocus);
    volume_->setFocusPolicy(Qt::StrongFocus);
    position_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(display_);

    auto* stopAction = new QAction(QStringLiteral("Stoppa"), this);
    auto* louder = new QAction(QStringLiteral("Högre"), this);
    auto* softer = new QAction(QStringLiteral("Lägre"), this);
    muteAction_->setCheckable(true);
    muteAction_->setChecked(player_.settings().mute);
    mute_->setChecked(player_.settings().mute);
    if (player_.settings().enableContextMenu) {
        addActions({playPauseAction_, stopAction, muteAction_, louder, softer});
        setContextMenuPolicy(Qt::ActionsContextMenu);
    } else {
        setContextMenuPolicy(Qt::NoContextMenu);
    }

    connect(playPause_, &QToolButton::clicked, this, &PlayerStrip::togglePlayPause);
    connect(playPauseAction_, &QAction::triggered, this, &PlayerStrip::togglePlayPause);
    connect(stop_, &QToolButton::clicked, this, [this] { player_.stop(); });
    connect(stopAction, &QAction::triggered, this, [this] { player_.stop(); });
    connect(mute_, &QToolButton::toggled, muteAction_, &QAction::setChecked);
    connect(muteAction_, &QAction::toggled, mute_, &QToolButton::setChecked);
    connect(muteAction_, &QAction::toggled, this, [this](bool on) {
        player_.setMute(on);
        mute_->setIcon(
            style()->standardIcon(on ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    });
    connect(volume_, &QSlider::valueChanged, this, [this](int v) { player_.setVolume(v); });
    connect(louder, &QAction::triggered, this,
            [this] { volume_->setValue(volume_->value() + 10); });
    connect(softer, &QAction::triggered, this,
            [this] { volume_->setValue(volume_->value() - 10); });

    positionTimer_->setInterval(positionRefreshMs);
    connect(positionTimer_, &QTimer::timeout, this, &PlayerStrip::refresh);
    // The player reports from its output thread; show it on ours.
    player_.setStatusListener([this] { requestRefresh(); });
    refresh();
}

QList<QWidget*> PlayerStrip::focusChain() const
{
    return {display_, playPause_, stop_, mute_, volume_};
}

QString PlayerStrip::displayText() const
{
    return display_->text();
}

void PlayerStrip::requestRefresh()
{
    if (!refreshPending_.exchange(true))
        QMetaObject::invokeMethod(this, &PlayerStrip::refresh, Qt::QueuedConnection);
}

void PlayerStrip::refresh()
{
    refreshPending_ = false;
    const PlaybackStatus status = player_.status();
    display_->setText(status.text());
    const bool playing = status.activity == PlaybackStatus::Activity::Playing;
    playPause_->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPauseAction_->setText(playing ? QStringLiteral("Pausa") : QStringLiteral("Spela"));
    position_->setValue(status.totalFrames > 0
                            ? static_cast<int>(1000 * status.playedFrames / status.totalFrames)
                            : 0);
    if (playing && !positionTimer_->isActive())
        positionTimer_->start();
    else if (!playing)
        positionTimer_->stop();
}

void PlayerStrip::togglePlayPause()
{
    if (player_.status().activity == PlaybackStatus::Activity::Playing)
        player_.pause();
    else
        player_.controls().play();
}

} // namespace ljudora
