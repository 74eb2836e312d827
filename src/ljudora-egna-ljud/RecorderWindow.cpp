/*
 * Builds the recorder's window and keeps it in step with the Recorder, which holds the state, the
 * chosen key and the message. Clicks, Space and Enter go out as calls to the Recorder. Its signals
 * come back to refresh(), which works out texts and enabled buttons anew from the state. What a
 * key is heard from takes a second path: refreshKey() stores it in the key grid and refresh()
 * reads it back for the chosen key, so refreshKey() has to run first.
 */
#include "RecorderWindow.h"

#include "KeyButton.h"
#include "KeyGrid.h"
#include "LevelMeter.h"
#include "OwnFolderWatch.h"
#include "RecordableKeys.h"
#include "Recorder.h"
#include "SpaceHold.h"
#include "TakeQuestions.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>

namespace ljudora {

namespace {
// The one description serves both as tooltip and as accessible description, so sighted users and
// screen reader users get the same explanation.
QPushButton* makeButton(const QString& text, const QString& description, QWidget* parent)
{
    // `text` may mark a mnemonic (Alt+letter) with "&"; the spoken name has none.
    auto* button = new QPushButton(text, parent);
    // “Pla&y” is shown with an underlined y and spoken as “Play”.
    button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    button->setAccessibleDescription(description);
    button->setToolTip(description);
    return button;
}
} // namespace

// The recorder is kept as a reference, so it must outlive the window. The widgets come first and
// the connections after them, since the slots use the widgets, and the first refresh needs all of
// them.
RecorderWindow::RecorderWindow(Recorder& recorder, QWidget* parent)
    : QWidget(parent), recorder_(recorder)
{
    setWindowTitle(tr("Ljudora – own sounds"));
    setAccessibleName(windowTitle());

    instructions_ = new QLabel(tr("Choose a letter. Hold down “Record” or the space bar while you "
                                  "say the sound, or click once to start and once to stop. Enter "
                                  "plays."),
                               this);
    instructions_->setWordWrap(true);
    instructions_->setAccessibleName(tr("How to"));

    grid_ = new KeyGrid(this);

    chosen_ = new QLabel(this);
    chosen_->setAccessibleName(tr("Chosen letter"));
    chosen_->setWordWrap(true);

    record_ = makeButton(tr("Record"),
                         tr("Hold down while you speak, or click to start and click again to stop"),
                         this);
    play_ = makeButton(
        tr("Pla&y"),
        tr("Plays the sound heard for the chosen letter, or the recording you just made"), this);
    reset_ = makeButton(
        tr("&Reset"), tr("Puts your own recording away so that the built-in sound is heard again"),
        this);
    earlier_ =
        makeButton(tr("&Earlier recording"),
                   tr("Brings back the latest recording that was replaced or put away"), this);
    import_ = makeButton(
        tr("&Import file…"),
        tr("Makes a sound file (WAV, FLAC, Ogg or MP3) the chosen letter's recording"), this);
    // The title is put together when the dialog opens, so it names the letter chosen then. A
    // cancelled dialog gives an empty string, which goes to importFile() in place of a path.
    chooseFile_ = [this] {
        return QFileDialog::getOpenFileName(
            this, tr("Import file for “%1”").arg(recorder_.key()), QDir::homePath(),
            tr("Sound files (%1);;All files (*)")
                .arg(QStringLiteral("*.wav *.flac *.ogg *.oga *.opus *.mp3 *.WAV *.FLAC *.OGG "
                                    "*.MP3")));
    };
    meter_ = new LevelMeter(this);
    auto* meterLabel = new QLabel(tr("Sound level:"), this);
    // The buddy link tells assistive technology that this text labels the meter.
    meterLabel->setBuddy(meter_);
    keep_ = makeButton(tr("&Keep"), tr("Saves the recording for the chosen letter"), this);
    again_ =
        makeButton(tr("Record a&gain"), tr("Throws the recording away and starts a new one"), this);
    discard_ = makeButton(tr("&Discard"), tr("Throws the recording away; nothing is saved"), this);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setAccessibleName(tr("Message"));
    // Selectable with the mouse only: the text can be copied, but the label takes no keyboard
    // focus away from the keys.
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for two lines is kept even when there is no message, so the layout does not jump when a
    // short one comes or goes. With a line spacing of 17 pixels that is 34.
    message_->setMinimumHeight(message_->fontMetrics().lineSpacing() * 2);

    auto* actions = new QHBoxLayout;
    actions->addWidget(record_);
    actions->addWidget(play_);
    actions->addWidget(import_);
    actions->addStretch();
    actions->addWidget(earlier_);
    actions->addWidget(reset_);
    auto* review = new QHBoxLayout;
    review->addWidget(keep_);
    review->addWidget(again_);
    review->addWidget(discard_);
    review->addStretch();

    // Everything scrolls inside the window, so that at a large scale on a small screen every
    // key and button is still reachable; where the screen has room, nothing scrolls.
    content_ = new QWidget;
    // The widgets were made as children of the window. Putting them in this layout moves them into
    // content_, those in the nested rows too, and that is what makes them scroll.
    auto* layout = new QVBoxLayout(content_);
    layout->addWidget(instructions_);
    layout->addWidget(grid_);
    layout->addWidget(chosen_);
    layout->addLayout(actions);
    auto* level = new QHBoxLayout;
    level->addWidget(meterLabel);
    level->addWidget(meter_, 1);
    layout->addLayout(level);
    layout->addLayout(review);
    layout->addWidget(message_);
    layout->addStretch();
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Content follows the width of the viewport, so the wrapped labels break their lines anew when
    // the window is resized.
    scroll_->setWidgetResizable(true);
    // The focus stays on the keys and buttons; it scrolls the area by itself.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The scroll area takes ownership of content_, which was made without a parent.
    scroll_->setWidget(content_);
    auto* outer = new QVBoxLayout(this);
    // The content layout has margins of its own. sizeHint() counts on there being none out here.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    connect(grid_, &KeyGrid::keyChosen, this, [this](const QString& key) {
        recorder_.chooseKey(key);
        if (recorder_.key() != key) // refused while a take is pending: the focus goes back
            grid_->buttonFor(recorder_.key())->setFocus(Qt::OtherFocusReason);
    });
    // The mouse on the record button; Space held on a key or on that button.
    connect(record_, &QPushButton::pressed, &recorder_, &Recorder::recordPressed);
    // Both ends of the press are passed on, not just the click, because holding the button and
    // clicking it are two different ways to record.
    connect(record_, &QPushButton::released, &recorder_, &Recorder::recordReleased);
    auto* space = new SpaceHold(this);
    // findChildren() goes through all levels, but finds only what exists now. A widget added to
    // the window after this loop would not be watched, and a release of Space that lands on it
    // could be missed.
    for (QWidget* w : findChildren<QWidget*>())
        space->watch(w);
    // Only the record button and the keys start a recording with Space; on Play or Keep it is
    // still an ordinary button press.
    space->startOn(record_);
    for (KeyButton* key : grid_->buttons())
        space->startOn(key);
    connect(space, &SpaceHold::pressed, &recorder_, &Recorder::recordPressed);
    connect(space, &SpaceHold::released, &recorder_, &Recorder::recordReleased);
    connect(play_, &QPushButton::clicked, &recorder_, &Recorder::play);
    connect(reset_, &QPushButton::clicked, this, &RecorderWindow::askToReset);
    connect(earlier_, &QPushButton::clicked, &recorder_, &Recorder::restoreEarlier);
    // chooseFile_ is looked up at the click, so a chooser set after construction is the one used.
    connect(import_, &QPushButton::clicked, this, [this] { recorder_.importFile(chooseFile_()); });
    connect(keep_, &QPushButton::clicked, &recorder_, &Recorder::keep);
    connect(again_, &QPushButton::clicked, &recorder_, &Recorder::recordAgain);
    connect(discard_, &QPushButton::clicked, &recorder_, &Recorder::discard);
    // Levels go straight to the meter, without a full refresh for each of them.
    connect(&recorder_, &Recorder::levelChanged, meter_, &LevelMeter::showPeak);
    connect(&recorder_, &Recorder::stateChanged, this, &RecorderWindow::refresh);
    connect(&recorder_, &Recorder::messageChanged, this, &RecorderWindow::refresh);
    connect(&recorder_, &Recorder::keyChanged, this, [this](const QString& key) {
        // In this order: refresh() reads the key's sound source from the grid, which refreshKey()
        // has just brought up to date.
        refreshKey(key);
        refresh();
    });

    // Outside a dialog nothing gives Enter a meaning: on a button it clicks it, elsewhere (the
    // keys) it plays.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Return is the key in the main block, Enter the one on the number pad; Qt counts them as
        // two keys.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &RecorderWindow::enterPressed);
    }

    // A recording imported or deleted outside the window shows at once.
    connect(new OwnFolderWatch(recorder_.recordings().folder(), this), &OwnFolderWatch::changed,
            this, [this] {
                // The watch does not say which key's file changed, so every key is looked up
                // again.
                for (const auto& k : recordableKeys())
                    refreshKey(k.key);
                // Also needed for the buttons: whether Reset and Earlier recording are enabled
                // depends on the files.
                refresh();
            });

    for (const auto& k : recordableKeys())
        refreshKey(k.key);
    refresh();
    // The focus starts on the chosen key, so Space and Enter work without a click first.
    grid_->buttonFor(recorder_.key())->setFocus(Qt::OtherFocusReason);
    // The arrows move the focus between keys: the one with the focus scrolls into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal covers the whole application: `now` is null when the focus leaves it, and may
        // be a widget in a dialog, which this area cannot scroll to.
        if (now && content_->isAncestorOf(now))
            scroll_->ensureWidgetVisible(now, 4, 4);
    });
    // Qt would start a window at two thirds of the screen at most.
    resize(sizeHint());
}

void RecorderWindow::enterPressed()
{
    // The record button is left out because click() presses and releases in one go, which would
    // start a recording. Enter on it plays, as it does on the keys. A disabled button ignores
    // click().
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button != record_)
        button->click();
    else
        recorder_.play();
}

// The constructor sizes the window from this, so content_ must have its layout by then. The scroll
// bar's width is added so that a vertical bar does not cover part of the width and bring on a
// horizontal one.
QSize RecorderWindow::sizeHint() const
{
    // All of it where the screen has room (a scroll area alone asks for a small part); on a
    // smaller screen as much as fits, less room for the window manager's frame.
    QSize want = content_->sizeHint() + QSize(scroll_->verticalScrollBar()->sizeHint().width(), 0);
    if (const QScreen* s = screen()) {
        // An available area of 1366 × 768 gives room for 1257 × 707. Width and height are limited
        // separately, so a wish for 900 × 1000 becomes 900 × 707.
        const QSize room = s->availableGeometry().size() * 0.92;
        want = want.boundedTo(room);
    }
    return want;
}

// Reset is enabled only when the letter or its capital has a recording of its own, so the last
// branch is the case where only the letter has one. The question differs because the Earlier
// recording button works on the chosen key, while a capital is brought back with the command.
void RecorderWindow::askToReset()
{
    // A capital with its own recording goes with its letter, and the question names both.
    const QString key = recorder_.key();
    const QString capital = OwnRecordings::capitalOf(key);
    const bool own = recorder_.recordings().hasOwn(key);
    const bool capitalOwn = recorder_.recordings().hasOwnCapital(key);
    QString question;
    if (own && capitalOwn)
        question = tr("Reset “%1” and “%2”? Both your recordings are put away and Ljudora's "
                      "built-in sound is heard again. “Earlier recording” brings back the one of "
                      "“%1”, “ljudora-clips restore %2” the one of “%2”.")
                       .arg(key, capital);
    else if (capitalOwn)
        question = tr("Reset “%1”? Your recording of the capital is put away and Ljudora's "
                      "built-in sound is heard again. “ljudora-clips restore %1” brings it back.")
                       .arg(capital);
    else
        question = tr("Reset “%1”? Your recording is put away and Ljudora's built-in sound is "
                      "heard again. “Earlier recording” brings it back.")
                       .arg(key);
    // Nothing is put away before the answer, and any answer but yes leaves the recordings as they
    // are.
    if (TakeQuestions::confirmReset(this, question))
        recorder_.resetKey();
}

bool RecorderWindow::mayClose()
{
    return TakeQuestions::settleWaitingTake(this, recorder_);
}

void RecorderWindow::closeEvent(QCloseEvent* event)
{
    // Qt closes the window unless the event is ignored, so a refusal has to be stated.
    if (mayClose())
        event->accept();
    else
        event->ignore();
}

// Looks up the key's source and hands it to the grid, where its button keeps it. The chosen line
// is not touched, so callers follow up with refresh().
void RecorderWindow::refreshKey(const QString& key)
{
    grid_->showHeardFrom(key, recorder_.recordings().heardFrom(key),
                         recorder_.recordings().hasOwnCapital(key));
}

// Sets everything from the current state instead of from what changed, so it can be called at any
// time and more than once for the same event.
void RecorderWindow::refresh()
{
    using State = Recorder::State;
    const State state = recorder_.state();
    const QString key = recorder_.key();
    grid_->showChosen(key);

    // A key missing from the table is shown by its own name instead of a caption.
    const int i = indexOfKey(key);
    const QString caption = i < 0 ? key : recordableKeys()[i].caption;
    QString from;
    // Read from the button, not from the folder, so the line and the grid say the same thing.
    // There is no default case, so a compiler can warn when a new source is added and not handled
    // here.
    switch (grid_->buttonFor(key)->heardFrom()) {
    case OwnRecordings::HeardFrom::Own:
        from = tr("your own recording");
        break;
    case OwnRecordings::HeardFrom::WorkingDirectory:
        from = tr("the folder “bokstäver” where Ljudora is started");
        break;
    case OwnRecordings::HeardFrom::Shipped:
        from = tr("Ljudora's built-in sound");
        break;
    case OwnRecordings::HeardFrom::OwnUnplayable:
        from = tr("Ljudora's built-in sound, your recording cannot be played (Reset puts it away)");
        break;
    case OwnRecordings::HeardFrom::Nothing:
        from = tr("no sound yet");
        break;
    }
    // Both values go in with one arg() call, so a percent sign in the caption is not taken for a
    // place to fill in.
    QString chosen = tr("Chosen: “%1”. Heard now: %2.").arg(caption, from);
    if (recorder_.recordings().hasOwnCapital(key))
        chosen += QLatin1Char(' ') + tr("For “%1” your own recording of the capital is heard.")
                                         .arg(OwnRecordings::capitalOf(key));
    chosen_->setText(chosen);

    // In click mode the next click stops, and the button says so. While it is held down, letting
    // go stops, and the text stays “Record”.
    record_->setText(state == State::Recording && recorder_.clickMode() ? tr("Stop recording")
                                                                        : tr("Record"));
    // The name set in makeButton() does not follow the text, so a screen reader would go on saying
    // “Record”.
    record_->setAccessibleName(record_->text());
    // Must stay enabled while recording, since the same button ends it.
    record_->setEnabled(state != State::Processing);
    play_->setEnabled(state == State::Idle || state == State::Reviewing);
    // A recording of the capital alone is enough, because askToReset() covers that case too.
    reset_->setEnabled(state == State::Idle && (recorder_.recordings().hasOwn(key) ||
                                                recorder_.recordings().hasOwnCapital(key)));
    import_->setEnabled(state == State::Idle);
    earlier_->setEnabled(state == State::Idle && recorder_.recordings().earlierCount(key) > 0);
    const bool reviewing = state == State::Reviewing;
    keep_->setEnabled(reviewing);
    again_->setEnabled(reviewing);
    discard_->setEnabled(reviewing);
    // No more levels come after a recording, so without this the meter would stay at the last
    // peak.
    if (state != State::Recording)
        meter_->showPeak(0);
    message_->setText(recorder_.message());
    // The review buttons just went grey under the focus: back to the key, where Space records
    // and Enter plays.
    if (shownState_ == State::Reviewing && state == State::Idle)
        grid_->buttonFor(key)->setFocus(Qt::OtherFocusReason);
    // Set last, since the test above needs the state from the previous refresh. Later refreshes in
    // Idle then find Idle here and leave the focus alone, so it moves once for each review that
    // ends.
    shownState_ = state;
}

} // namespace ljudora
