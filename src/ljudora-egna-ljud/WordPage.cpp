/*
 * Lets the teacher type a word, hand it to the recorder and work the take with buttons or Space.
 * The buttons mostly call the recorder's slots directly, and the recorder's signals lead back to
 * refresh(), which derives texts and enabled states from the recorder anew. The page itself
 * remembers just two things: refused_, the complaint about a typed word, and shownState_, the
 * state at the last refresh, used to notice that a review has ended. The recorder is held by
 * reference and must outlive the page.
 */
#include "WordPage.h"

#include "LevelMeter.h"
#include "OwnFolderWatch.h"
#include "SpaceHold.h"
#include "TakeQuestions.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ljudora {

WordPage::WordPage(Recorder& recorder, QWidget* parent) : QWidget(parent), recorder_(recorder)
{
    auto* intro = new QLabel(tr("Record whole words for \"Say the whole word\": Ljudora plays "
                                "your recording of a word instead of its own speech. Type the "
                                "word, press Enter, then hold \"Record\" or Space while you "
                                "say it."),
                             this);
    intro->setWordWrap(true);

    // The order in which these widgets are made is also the order in which Tab visits them, so it
    // follows the layout: field, Choose word, Record, Play, Reset, then the review buttons.
    word_ = new QLineEdit(this);
    word_->setAccessibleName(tr("Word"));
    choose_ = new QPushButton(tr("Choose word"), this);
    chosen_ = new QLabel(this);
    chosen_->setWordWrap(true);
    chosen_->setAccessibleName(tr("Chosen word"));
    record_ = new QPushButton(tr("Record"), this);
    play_ = new QPushButton(tr("Play"), this);
    reset_ = new QPushButton(tr("Reset"), this);
    meter_ = new LevelMeter(this);
    keep_ = new QPushButton(tr("Keep"), this);
    again_ = new QPushButton(tr("Record again"), this);
    discard_ = new QPushButton(tr("Throw away"), this);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setAccessibleName(tr("Message"));

    auto* wordRow = new QHBoxLayout;
    wordRow->addWidget(new QLabel(tr("Word:"), this));
    wordRow->addWidget(word_, 1);
    wordRow->addWidget(choose_);
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {record_, play_, reset_})
        actions->addWidget(b);
    actions->addStretch(1);
    auto* review = new QHBoxLayout;
    for (QPushButton* b : {keep_, again_, discard_})
        review->addWidget(b);
    review->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(wordRow);
    layout->addWidget(chosen_);
    layout->addLayout(actions);
    layout->addWidget(meter_);
    layout->addLayout(review);
    layout->addWidget(message_);
    layout->addStretch(1);
    // Keeps Enter in the word field with returnPressed even if the page is put in a QDialog, where
    // an auto-default button would answer it with a click.
    for (QPushButton* b : {choose_, record_, play_, reset_, keep_, again_, discard_})
        b->setAutoDefault(false);

    connect(word_, &QLineEdit::returnPressed, this, &WordPage::chooseTyped);
    connect(choose_, &QPushButton::clicked, this, &WordPage::chooseTyped);
    // textEdited comes from the user's typing and not from setText, so chooseTyped can write the
    // lower-case word back without passing here. The first edit drops an old refusal, and the
    // recorder's own message shows again.
    connect(word_, &QLineEdit::textEdited, this, [this] {
        refused_.clear();
        refresh();
    });
    // The mouse on the record button, or Space held on it: Enter in the field takes the focus
    // there, as on the letters' page.
    connect(record_, &QPushButton::pressed, &recorder_, &Recorder::recordPressed);
    connect(record_, &QPushButton::released, &recorder_, &Recorder::recordReleased);
    auto* space = new SpaceHold(this);
    // Runs once, after the widgets above are made; a widget added to the page later is not watched
    // unless it is passed to watch() too.
    for (QWidget* w : findChildren<QWidget*>())
        space->watch(w);
    space->startOn(record_);
    connect(space, &SpaceHold::pressed, &recorder_, &Recorder::recordPressed);
    connect(space, &SpaceHold::released, &recorder_, &Recorder::recordReleased);
    connect(play_, &QPushButton::clicked, &recorder_, &Recorder::play);
    connect(reset_, &QPushButton::clicked, this, &WordPage::askToReset);
    connect(keep_, &QPushButton::clicked, &recorder_, &Recorder::keep);
    connect(again_, &QPushButton::clicked, &recorder_, &Recorder::recordAgain);
    connect(discard_, &QPushButton::clicked, &recorder_, &Recorder::discard);
    connect(&recorder_, &Recorder::levelChanged, meter_, &LevelMeter::showPeak);
    connect(&recorder_, &Recorder::stateChanged, this, &WordPage::refresh);
    // refresh() shows a refusal ahead of the recorder's message, so the refusal has to go first or
    // the new message would stay hidden.
    connect(&recorder_, &Recorder::messageChanged, this, [this] {
        refused_.clear();
        refresh();
    });
    connect(&recorder_, &Recorder::keyChanged, this, &WordPage::refresh);
    // A word imported or put away outside the page shows at once.
    connect(new OwnFolderWatch(recorder_.recordings().folder(), this), &OwnFolderWatch::changed,
            this, &WordPage::refresh);
    // Fills in the first texts and enabled states. shownState_ starts as Idle, so this call does
    // not move the focus.
    refresh();
}

// Trims and lower-cases the typed text, so " Sol " is tried as "sol". A refused word never reaches
// the recorder, which keeps the key it had; the refusal quotes the word as it was typed, without
// the blanks around it.
void WordPage::chooseTyped()
{
    // Words are kept in lower case, as the reading window looks them up.
    const QString word = word_->text().trimmed().toLower();
    if (!Recorder::isWord(word)) {
        refused_ = word.isEmpty() ? tr("Type a word first.")
                                  : tr("\u201d%1\u201d cannot be recorded: a word is letters "
                                       "only, with no digits, blanks or marks.")
                                        .arg(word_->text().trimmed());
        refresh();
        return;
    }
    recorder_.chooseKey(word);
    refresh();
    // Checks that the recorder really took the word. Only then does the field show the stored
    // spelling and the focus move to Record, where Space can be held at once; otherwise the
    // teacher stays where they were.
    if (recorder_.key() == word) {
        word_->setText(word);
        record_->setFocus(Qt::OtherFocusReason);
    }
}

// Reached only through the Reset button, which refresh() enables when the recorder is idle and the
// word has an own recording, so the word in the question is not empty.
void WordPage::askToReset()
{
    const QString word = recorder_.key();
    if (TakeQuestions::confirmReset(this, tr("Put away your recording of \u201d%1\u201d? Ljudora "
                                             "then says the word with its own voice.")
                                              .arg(word)))
        recorder_.resetKey();
}

void WordPage::refresh()
{
    using State = Recorder::State;
    const State state = recorder_.state();
    const QString word = recorder_.key();
    const bool chosen = !word.isEmpty();
    // own implies chosen: with no word the folder is not asked, and the tests below can rely on
    // own alone.
    const bool own = chosen && recorder_.recordings().hasOwn(word);
    chosen_->setText(!chosen ? tr("No word chosen yet.")
                     : own   ? tr("\u201d%1\u201d: your recording is used.").arg(word)
                             : tr("\u201d%1\u201d: no recording yet; Ljudora's own speech is "
                                    "used.")
                                 .arg(word));
    const bool idle = state == State::Idle;
    const bool reviewing = state == State::Reviewing;
    word_->setEnabled(idle);
    choose_->setEnabled(idle);
    // Stays enabled while recording, since the button's release must still reach the recorder and
    // in click mode the same button carries the stop text.
    record_->setEnabled(chosen && state != State::Processing);
    record_->setText(state == State::Recording && recorder_.clickMode() ? tr("Stop recording")
                                                                        : tr("Record"));
    record_->setAccessibleName(record_->text());
    // Play works on a waiting take as well as on an idle word, but not while recording or
    // processing.
    play_->setEnabled(chosen && (idle || reviewing));
    reset_->setEnabled(idle && own);
    for (QPushButton* b : {keep_, again_, discard_})
        b->setEnabled(reviewing);
    message_->setText(refused_.isEmpty() ? recorder_.message() : refused_);
    // The review buttons just went grey under the focus: back to the field, the word selected,
    // so that typing starts the next one.
    if (shownState_ == State::Reviewing && idle) {
        // The field can take the focus only because setEnabled(idle) has already run above; a
        // disabled widget would not get it.
        word_->setFocus(Qt::OtherFocusReason);
        word_->selectAll();
    }
    // Stored last, so the test above compares with the previous refresh. Going from Reviewing to
    // Idle moves the focus once; a further refresh in Idle finds Idle here and leaves the focus
    // alone, as does going from Reviewing to Recording.
    shownState_ = state;
}

} // namespace ljudora
