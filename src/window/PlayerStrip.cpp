/*
 * Draws a player's display and transport controls and turns clicks into signals, without playing
 * anything itself. The show slots bring state in from outside; playing_ and statusLine_ keep what
 * later redraws need. A click leaves playing_ as it was, so the play button keeps its symbol until
 * showStatus reports a change. Child widgets are placed by hand: layOut works from the strip's
 * width and displayHeight_ and runs again on a resize or a new display height.
 */
#include "PlayerStrip.h"

#include "PlaybackStatus.h"
#include "StripIcon.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

namespace ljudora {

namespace {
// Sizes for the smallest display; they grow with it. Only the top of the strip lies inside the
// window: the display must fit there.
constexpr int baseDisplayHeight = 18;
constexpr int gap = 2;
constexpr int baseButtonWidth = 28;
constexpr int baseControlHeight = 24;
constexpr int basePositionBarHeight = 12;
constexpr int volumeStep = 10;
constexpr int positionSteps = 1000;
} // namespace

PlayerStrip::PlayerStrip(QWidget* parent)
    : QWidget(parent), display_(new QLabel(this)), playPause_(new QToolButton(this)),
      stop_(new QToolButton(this)), position_(new QProgressBar(this)), mute_(new QToolButton(this)),
      volume_(new QSlider(Qt::Horizontal, this)),
      playPauseAction_(new QAction(QStringLiteral("Spela"), this)),
      stopAction_(new QAction(QStringLiteral("Stoppa"), this)),
      muteAction_(new QAction(QStringLiteral("Ljud av"), this)),
      louderAction_(new QAction(QStringLiteral("Högre"), this)),
      softerAction_(new QAction(QStringLiteral("Lägre"), this)), displayHeight_(baseDisplayHeight)
{
    // A child widget leaves its background unpainted by default; without this the dark Window
    // colour set below would not show behind the white display text.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setAccessibleName(QStringLiteral("Spelare"));
    setAccessibleDescription(QStringLiteral("Spelar upp bokstavsljuden"));

    // The display is the part that is always in view, so it is where the focus lands.
    display_->setTextFormat(Qt::PlainText);
    display_->setFocusPolicy(Qt::StrongFocus);
    display_->setIndent(4);
    // Its accessible name is the status itself, so a screen reader reads and announces it.
    display_->setAccessibleDescription(QStringLiteral("Spelarens display: vad som spelas nu"));

    const QStyle* s = style();
    playPause_->setAccessibleName(QStringLiteral("Spela eller pausa"));
    playPause_->setAccessibleDescription(
        QStringLiteral("Spelar det som står på tur, eller det senaste ordet igen"));
    stop_->setToolTip(QStringLiteral("Stoppa"));
    stop_->setAccessibleName(QStringLiteral("Stoppa"));
    stop_->setAccessibleDescription(QStringLiteral("Slutar spela"));
    position_->setRange(0, positionSteps);
    position_->setTextVisible(false);
    position_->setAccessibleName(QStringLiteral("Position i spellistan"));
    position_->setAccessibleDescription(QStringLiteral("Hur mycket av spellistan som har spelats"));
    position_->setFocusPolicy(Qt::NoFocus);
    mute_->setCheckable(true);
    mute_->setIcon(s->standardIcon(QStyle::SP_MediaVolume));
    mute_->setAccessibleName(QStringLiteral("Ljud av"));
    mute_->setToolTip(QStringLiteral("Ljud av"));
    mute_->setAccessibleDescription(QStringLiteral("Stänger av eller sätter på ljudet"));
    volume_->setRange(0, 100);
    volume_->setPageStep(volumeStep);
    volume_->setAccessibleName(QStringLiteral("Volym"));
    volume_->setToolTip(QStringLiteral("Volym"));
    volume_->setAccessibleDescription(QStringLiteral("Hur högt bokstavsljuden spelas"));
    for (QWidget* w : std::initializer_list<QWidget*>{playPause_, stop_, mute_, volume_})
        w->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(display_);

    muteAction_->setCheckable(true);
    // Actions added to the widget are what Qt lists in the menu under ActionsContextMenu, in this
    // order.
    addActions({playPauseAction_, stopAction_, muteAction_, louderAction_, softerAction_});
    setContextMenuEnabled(true);

    connect(playPause_, &QToolButton::clicked, this, &PlayerStrip::playOrPause);
    connect(playPauseAction_, &QAction::triggered, this, &PlayerStrip::playOrPause);
    connect(stop_, &QToolButton::clicked, this, &PlayerStrip::stopClicked);
    connect(stopAction_, &QAction::triggered, this, &PlayerStrip::stopClicked);
    // The button and the menu item ask; what is shown follows the player's answer (showMuted).
    connect(mute_, &QToolButton::clicked, this, &PlayerStrip::muteToggled);
    // clicked and triggered do not come from setChecked, so showMuted can set both controls
    // without asking the player again.
    connect(muteAction_, &QAction::triggered, this, &PlayerStrip::muteToggled);
    connect(volume_, &QSlider::valueChanged, this, &PlayerStrip::volumeChangeRequested);
    // Going through the slider gives the menu its limits and its signal: from 95 a louder step is
    // held at 100, and valueChanged then sends the request. At 100 nothing changes and nothing is
    // sent.
    connect(louderAction_, &QAction::triggered, this,
            [this] { volume_->setValue(volume_->value() + volumeStep); });
    connect(softerAction_, &QAction::triggered, this,
            [this] { volume_->setValue(volume_->value() - volumeStep); });
    drawSymbols();
    layOut();
}

void PlayerStrip::drawSymbols()
{
    // The buttons take their button colours from the strip.
    const QColor button = palette().color(QPalette::Button);
    const QColor text = palette().color(QPalette::ButtonText);
    playPause_->setIcon(stripIcon(playing_ ? StripSymbol::Pause : StripSymbol::Play, button, text));
    playPause_->setToolTip(playing_ ? QStringLiteral("Pausa") : QStringLiteral("Spela"));
    stop_->setIcon(stripIcon(StripSymbol::Stop, button, text));
}

void PlayerStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The icons are pixmaps painted in fixed colours, so a new palette or style needs them painted
    // anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        drawSymbols();
}

QList<QWidget*> PlayerStrip::focusChain() const
{
    return {display_, playPause_, stop_, mute_, volume_};
}

QString PlayerStrip::displayText() const
{
    return display_->text();
}

void PlayerStrip::setContextMenuEnabled(bool enabled)
{
    setContextMenuPolicy(enabled ? Qt::ActionsContextMenu : Qt::NoContextMenu);
}

void PlayerStrip::setDisplayHeight(int height)
{
    displayHeight_ = std::max(height, baseDisplayHeight);
    layOut();
}

void PlayerStrip::showStatus(const PlaybackStatus& status)
{
    // What the display's font has no glyph for is named by its code point instead.
    const QFontMetrics metrics(display_->font());
    statusLine_ = status.text([&metrics](char32_t c) { return metrics.inFontUcs4(c); });
    display_->setAccessibleName(statusLine_);
    showStatusLine();
    const bool playing = status.activity == PlaybackStatus::Activity::Playing;
    if (playing != playing_) {
        playing_ = playing;
        drawSymbols();
    }
    playPauseAction_->setText(playing_ ? QStringLiteral("Pausa") : QStringLiteral("Spela"));
}

void PlayerStrip::showPosition(qint64 played, qint64 total)
{
    // Multiplying before dividing keeps the fraction: 3 of 12 played gives 1000 * 3 / 12 = 250,
    // where 3 / 12 first would give 0. A total of 0 shows an empty bar instead of dividing by
    // zero.
    position_->setValue(total > 0 ? static_cast<int>(positionSteps * played / total) : 0);
}

void PlayerStrip::showVolume(int volume)
{
    // The slider's valueChanged is wired to volumeChangeRequested; unblocked, a volume reported
    // here would go out again as a user's request.
    const QSignalBlocker quiet(volume_);
    volume_->setValue(volume);
}

void PlayerStrip::showMuted(bool muted)
{
    mute_->setChecked(muted);
    mute_->setToolTip(muted ? QStringLiteral("Ljud p\u00e5") : QStringLiteral("Ljud av"));
    muteAction_->setChecked(muted);
    mute_->setIcon(
        style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
}

void PlayerStrip::playOrPause()
{
    if (playing_)
        emit pauseClicked();
    else
        emit playClicked();
}

void PlayerStrip::showStatusLine()
{
    // A line too long for the display ends in an ellipsis rather than being cut off.
    const int room = display_->contentsRect().width() - 2 * display_->indent();
    // Elides from statusLine_, not from the text on show, so a wider strip gets back what a
    // narrower one cut. In a very narrow display room can be negative and is taken as 0.
    display_->setText(
        display_->fontMetrics().elidedText(statusLine_, Qt::ElideRight, std::max(room, 0)));
}

void PlayerStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void PlayerStrip::layOut()
{
    // Display across the top; below it the buttons at the ends, the position bar taking what
    // width is left.
    const int w = width();
    // Scales with the display, multiplying first: at a display height of 27 a 28 pixel button
    // becomes 28 * 27 / 18 = 42.
    const auto grown = [this](int size) { return size * displayHeight_ / baseDisplayHeight; };
    const int buttonWidth = grown(baseButtonWidth);
    const int controlHeight = grown(baseControlHeight);
    const int positionBarHeight = grown(basePositionBarHeight);
    display_->setGeometry(0, 0, w, displayHeight_);
    // Must follow setGeometry, as the elision measures the display's new width.
    showStatusLine();
    const int top = displayHeight_ + gap;
    int x = gap;
    playPause_->setGeometry(x, top, buttonWidth, controlHeight);
    x += buttonWidth + gap;
    stop_->setGeometry(x, top, buttonWidth, controlHeight);
    x += buttonWidth + 2 * gap;
    // A quarter of the width, but at least two buttons: at base sizes 300 wide gives 75, and 200
    // wide gives 56 rather than 50.
    const int volumeWidth = std::max(w / 4, 2 * buttonWidth);
    // Where the position bar ends, counted back from the right edge past volume and mute. At width
    // 300 and base sizes it is 300 - 2 - 75 - 2 - 28 - 2 = 191; with x at 64 the bar gets 127
    // pixels. On a strip 100 wide it is 10, left of x, and the bar shrinks to 0.
    const int right = w - gap - volumeWidth - gap - buttonWidth - gap;
    position_->setGeometry(x, top + (controlHeight - positionBarHeight) / 2, std::max(right - x, 0),
                           positionBarHeight);
    mute_->setGeometry(right + gap, top, buttonWidth, controlHeight);
    volume_->setGeometry(w - gap - volumeWidth, top, volumeWidth, controlHeight);
}

} // namespace ljudora
