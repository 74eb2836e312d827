#include "Form1.h"

#include "BeforePlay.h"
#include "DefaultButton.h"
#include "Error.h"
#include "Label.h"
#include "LabelAccessible.h"
#include "PlayerStrip.h"
#include "Twips.h"
#include "TypingReachesTextBox.h"
#include "WholeWord.h"
#include "WindowAccessible.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <limits>

namespace ljudora {

namespace {
const QString programName = QStringLiteral("Ljudora");
const QString playCaption = QStringLiteral("Prata");
const QString clearCaption = QStringLiteral("Rensa pappret");

// Places in twips: Left, Top, Width, Height.
constexpr int clientWidth = 4680, clientHeight = 2430;
constexpr int buttonWidth = 1335, buttonHeight = 375;
constexpr int playerTop = 2160;
constexpr int paperTop = 1440, paperWidth = 4695, paperHeight = 735;

QIcon programIcon()
{
    QIcon own;
    for (const char* size : {"16", "48", "128"})
        own.addFile(QStringLiteral(":/icons/org.example.ljudora-%1.png").arg(QLatin1String(size)));
    return QIcon::fromTheme(QStringLiteral("org.example.ljudora"), own);
}

// Grows the scale until every caption in `font` fits its control.
void fitCaptions(TwipScale& scale, const QFont& font)
{
    for (const QString& caption : {playCaption, clearCaption})
        scale.fit(font, caption, buttonWidth, buttonHeight, 1);
    scale.fit(font, QString(), 4575, 375, 3); // one line in the text box, inside its frame
    // The player's display is the part of the player inside the client area.
    scale.fit(font, QString(), paperWidth, clientHeight - playerTop, 2);
}

// The scale for this window's screen and font, grown until every caption fits its control;
// at a teacher's size, the unscaled layout times the factor, and grown further only where
// the larger font would not fit (hinting does not scale exactly).
TwipScale layoutScale(const QWidget& window, const QFont& unscaledFont, double factor)
{
    TwipScale scale = TwipScale::forWidget(window, unscaledFont);
    fitCaptions(scale, unscaledFont);
    if (factor == 1.0)
        return scale;
    scale = scale.scaledBy(factor);
    fitCaptions(scale, window.font());
    return scale;
}

// Room around the paper's text: the marks of capitals such as Å rise above the font's ascent,
// and the player covers the paper's bottom edge.
QMargins paperInsets(const QFont& font, const TwipScale& scale)
{
    const QFontMetrics metrics(font);
    const int overshoot =
        std::max(0, -metrics.tightBoundingRect(QStringLiteral("\u00c5\u00c4\u00c9")).top() -
                        metrics.ascent());
    const int side = std::max(2, scale(30)); // two pixels at 96 dpi
    const int covered = scale(paperTop + paperHeight) - scale(playerTop);
    return {side, std::max(side, overshoot + 1), side, std::max(0, covered) + 1};
}

Label* makeLabel(QWidget* parent, const char* name, const QString& caption,
                 const QColor& background, const QColor& text)
{
    auto* label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    label->setColours(background, text);
    label->setCaption(caption);
    return label;
}
} // namespace

Form1::Form1(Form1Options options, QWidget* parent)
    : QWidget(parent), ownWordFolder_(WholeWord::ownFolderOf(options.clips)),
      player_(std::make_unique<ClipPlayer>(std::move(options.playerSettings), options.output,
                                           std::move(options.clips))),
      wrappedPlayer_(options.wrapPlayer ? options.wrapPlayer(*player_) : nullptr),
      operations_(wrappedPlayer_ ? wrappedPlayer_.get() : player_.get())
{
    // Before anything that a screen reader is told about, so it is asked through our own
    // descriptions from the first event on.
    installAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(programName);
    setAccessibleDescription(QStringLiteral("Ljudar ord bokstav för bokstav"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setWindowIcon(programIcon());

    // Created bottom first: later siblings are drawn over earlier ones. The labels lie under
    // every control with a window of its own.
    const QColor labelText = QPalette().color(QPalette::WindowText);
    Label1 = makeLabel(this, "Label1", toQString(TalkStartValues::length), Qt::black, labelText);
    Label2 = makeLabel(this, "Label2", toQString(TalkStartValues::position), Qt::black, labelText);
    Label3 = makeLabel(this, "Label3", toQString(TalkStartValues::clipKey), Qt::black, labelText);
    Label4 = makeLabel(this, "Label4", toQString(TalkStartValues::prepared), Qt::black, labelText);
    // The paper is black on white whatever the desktop's colours: it is a sheet of paper.
    Label5 = makeLabel(this, "Label5", toQString(TalkStartValues::paper), Qt::white, Qt::black);
    Label5->setAccessibleName(QStringLiteral("Pappret"));
    Label5->setAccessibleDescription(QStringLiteral("Det som har lästs upp"));
    Label6 = makeLabel(this, "Label6", QStringLiteral("https://ljudora.example.org/"), Qt::black,
                       Qt::white);
    Label6->setAutoFillBackground(false);
    cells_ =
        std::make_unique<Cells>(Cells{LabelCell(*Label1), LabelCell(*Label2), LabelCell(*Label3),
                                      LabelCell(*Label4), LabelCell(*Label5)});
    paperMap_ = std::make_unique<PaperMap>(*operations_, *Label5);

    WindowsMediaPlayer1 = new PlayerStrip(this);
    WindowsMediaPlayer1->setObjectName(QStringLiteral("WindowsMediaPlayer1"));
    const PlayerSettings& stored = player_->settings();
    WindowsMediaPlayer1->setEnabled(stored.enabled);
    WindowsMediaPlayer1->setContextMenuEnabled(stored.enableContextMenu);
    wirePlayerStrip();

    play = new QPushButton(playCaption, this);
    play->setObjectName(QStringLiteral("play"));
    play->setAccessibleDescription(QStringLiteral("Läser upp texten bokstav för bokstav"));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(std::numeric_limits<int>::max()); // no length limit
    Text1->setAccessibleName(QStringLiteral("Text att läsa upp"));
    Text1->setAccessibleDescription(QStringLiteral("Skriv ett ord och tryck Enter"));

    Command1 = new QPushButton(clearCaption, this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAccessibleDescription(QStringLiteral("Tömmer pappret och spellistan"));

    layOut();
    resize(clientSize_);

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
    // Shown and reported as the default button; Enter itself is wired by DefaultButton.
    play->setDefault(true);
    new TypingReachesTextBox(*this, *Text1);

    textBox_ = std::make_unique<LineEditTextBox>(*Text1);
    beforePlay_ = std::make_unique<BeforePlay>(*paperMap_, [this] { queueWholeWord(); });
    talkPass_ = std::make_unique<TalkPass>(cells_->state(), *textBox_, *beforePlay_);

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
    connect(player, &ClipPlayer::statusChanged, this, &Form1::showStatus);
    connect(player, &ClipPlayer::positionChanged, strip, &PlayerStrip::showPosition);
    connect(player, &ClipPlayer::volumeChanged, strip, &PlayerStrip::showVolume);
    connect(player, &ClipPlayer::mutedChanged, strip, &PlayerStrip::showMuted);
    // The strip's play replays the last word once everything has been played.
    connect(strip, &PlayerStrip::playClicked, player,
            [this, player] { player->playOrReplayFrom(paperMap_->firstItemOfLastPass()); });
    connect(player, &ClipPlayer::currentItemChanged, this, &Form1::showSounding);
    connect(strip, &PlayerStrip::pauseClicked, player, &ClipPlayer::pause);
    connect(strip, &PlayerStrip::stopClicked, player, &ClipPlayer::stop);
    connect(strip, &PlayerStrip::volumeChangeRequested, player, &ClipPlayer::setVolume);
    connect(strip, &PlayerStrip::muteToggled, player, &ClipPlayer::setMuted);
    const PlaybackStatus now = player->status();
    showStatus(now);
    strip->showPosition(now.playedFrames, now.totalFrames);
    strip->showVolume(player->volume());
    strip->showMuted(player->isMuted());
}

void Form1::layOut()
{
    QFont unscaled = font();
    if (sizeFactor_ != 1.0)
        unscaled = QApplication::font(this);
    const TwipScale twips = layoutScale(*this, unscaled, sizeFactor_);
    const PlayerSettings& stored = player_->settings();
    const std::pair<QWidget*, QRect> places[] = {
        {Command1, twips.rect(1680, 960, buttonWidth, buttonHeight)},
        {Text1, twips.rect(0, 120, 4575, 375)},
        {play, twips.rect(1680, 600, buttonWidth, buttonHeight)},
        {Label6, twips.rect(1920, 2250, 2295, 255)},
        {Label5, twips.rect(0, paperTop, paperWidth, paperHeight)},
        {Label4, twips.rect(3720, 1440, 735, 615)},
        {Label3, twips.rect(2520, 1440, 975, 735)},
        {Label2, twips.rect(1320, 1440, 735, 735)},
        {Label1, twips.rect(240, 1560, 495, 495)},
        {WindowsMediaPlayer1, twips.rect(0, playerTop, twipsFromHimetric(stored.extentWidth),
                                         twipsFromHimetric(stored.extentHeight))},
    };
    for (const auto& [control, place] : places)
        control->setGeometry(place);
    QFont paper = font();
    if (!paperFamily_.isEmpty())
        paper.setFamilies({paperFamily_});
    Label5->setFont(paper);
    Label5->setInsets(paperInsets(paper, twips));
    // What lies inside the window, in the pixels the places were rounded to.
    WindowsMediaPlayer1->setDisplayHeight(twips(clientHeight) - twips(playerTop));
    clientSize_ = QSize(twips(clientWidth), twips(clientHeight));
}

void Form1::setSizeFactor(double factor)
{
    if (factor <= 0 || factor == sizeFactor_)
        return;
    sizeFactor_ = factor;
    applySize();
}

void Form1::applySize()
{
    if (sizeFactor_ == 1.0) {
        setFont(QFont()); // the desktop's font again, followed as it changes
    } else {
        QFont scaled = QApplication::font(this);
        if (scaled.pointSizeF() > 0)
            scaled.setPointSizeF(scaled.pointSizeF() * sizeFactor_);
        else
            scaled.setPixelSize(qRound(scaled.pixelSize() * sizeFactor_));
        setFont(scaled);
    }
    // Also when the font did not change (a factor on a font below the layout's).
    layOut();
    resize(clientSize_);
}

void Form1::setPaperFontFamily(const QString& family)
{
    if (family == paperFamily_)
        return;
    paperFamily_ = family;
    layOut();
}

void Form1::setShowWordStarts(bool on)
{
    showWordStarts_ = on;
    showWordStarts();
}

void Form1::showWordStarts()
{
    Label5->setWordStarts(showWordStarts_ ? wordStarts_ : QList<qsizetype>());
}

void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The desktop's font changed under a teacher's size: the size follows it.
    if (event->type() == QEvent::ApplicationFontChange && sizeFactor_ != 1.0 &&
        clientSize_.isValid()) {
        applySize();
        return;
    }
    // A new desktop font while running: the places grow (or shrink) with it, and the window
    // grows to show what it showed before.
    if (event->type() == QEvent::FontChange && clientSize_.isValid()) {
        layOut();
        resize(size().expandedTo(clientSize_));
    }
}

void Form1::showSounding(int item)
{
    Label5->setHighlight(paperMap_->rangeOf(item));
}

void Form1::showStatus(PlaybackStatus status)
{
    // Half of a character past U+FFFF has no clip of its own; the note names the character it
    // is half of, as the paper shows it.
    const auto whole = [this](QString& clip, int item) {
        const QString key = PlaybackStatus::keyName(clip);
        if (key.size() == 1 && key.at(0).isSurrogate()) {
            const QString text = paperMap_->wholeTextOf(item);
            if (text.size() == 2 && text.contains(key))
                clip = toQString(TalkPass::clipPath(toReaderText(text)));
        }
    };
    whole(status.skippedClip, status.skippedItem);
    for (qsizetype i = 0; i < status.skippedClips.size() && i < status.skippedItems.size(); ++i)
        whole(status.skippedClips[i], status.skippedItems[i]);
    WindowsMediaPlayer1->showStatus(status);
}

QList<QWidget*> Form1::controlsInView() const
{
    return {Text1, play, Command1, Label5, WindowsMediaPlayer1};
}

void Form1::play_Click()
{
    const qsizetype paperBefore = Label5->caption().size();
    // Announced once the pass is over, also when it failed half-way.
    const auto announce =
        qScopeGuard([&] { LabelAccessible::announceAppended(*Label5, paperBefore); });
    const auto wordStart = qScopeGuard([&] {
        if (paperBefore > 0 && Label5->caption().size() > paperBefore &&
            (wordStarts_.isEmpty() || wordStarts_.last() != paperBefore)) {
            wordStarts_.append(paperBefore);
            showWordStarts();
        }
    });
    paperMap_->beginPass();
    talkPass_->run();
}

void Form1::setPauseBetweenSounds(std::chrono::milliseconds pause)
{
    player_->setPauseBetweenSounds(pause);
}

void Form1::setSayWholeWord(bool on)
{
    sayWholeWord_ = on;
}

void Form1::queueWholeWord()
{
    const QString text = paperMap_->textOfPass();
    if (!sayWholeWord_ || text.trimmed().isEmpty())
        return;
    const MediaItemPtr word =
        player_->newMadeMedia(WholeWord::clipPath(text), WholeWord::maker(text, ownWordFolder_));
    player_->appendAfterPause(word, WholeWord::pause);
    paperMap_->noteWholePassItem();
}

void Form1::Command1_Click()
{
    paperMap_->currentPlaylist().clear();
    const QString before = Label5->caption();
    cells_->paper.setText({});
    Label5->setHighlight({});
    wordStarts_.clear();
    showWordStarts();
    LabelAccessible::announceCleared(*Label5, before);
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
        failure = QString::fromStdString(e.message());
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
