#include "RecorderWindow.h"

#include "KeyButton.h"
#include "KeyGrid.h"
#include "LevelMeter.h"
#include "RecordableKeys.h"
#include "Recorder.h"
#include "SpaceHold.h"
#include "TakeOnClose.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>

namespace ljudora {

namespace {
QPushButton* makeButton(const QString& text, const QString& description, QWidget* parent)
{
    // `text` may mark a mnemonic (Alt+letter) with "&"; the spoken name has none.
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    button->setAccessibleDescription(description);
    button->setToolTip(description);
    return button;
}
} // namespace

RecorderWindow::RecorderWindow(Recorder& recorder, QWidget* parent)
    : QWidget(parent), recorder_(recorder)
{
    setWindowTitle(QStringLiteral("Ljudora \u2013 egna ljud"));
    setAccessibleName(windowTitle());

    instructions_ = new QLabel(
        QStringLiteral("V\u00e4lj en bokstav. H\u00e5ll ned \u201dSpela in\u201d eller "
                       "mellanslagstangenten medan du s\u00e4ger ljudet, eller klicka en g\u00e5ng "
                       "f\u00f6r att b\u00f6rja och en g\u00e5ng f\u00f6r att sluta. Enter spelar "
                       "upp."),
        this);
    instructions_->setWordWrap(true);
    instructions_->setAccessibleName(QStringLiteral("S\u00e5 g\u00f6r du"));

    grid_ = new KeyGrid(this);

    chosen_ = new QLabel(this);
    chosen_->setAccessibleName(QStringLiteral("Vald bokstav"));
    chosen_->setWordWrap(true);

    record_ = makeButton(QStringLiteral("Spela in"),
                         QStringLiteral("H\u00e5ll ned medan du talar, eller klicka f\u00f6r att "
                                        "b\u00f6rja och klicka igen f\u00f6r att sluta"),
                         this);
    play_ = makeButton(QStringLiteral("Spela &upp"),
                       QStringLiteral("Spelar det ljud som h\u00f6rs f\u00f6r den valda "
                                      "bokstaven, eller inspelningen du just gjorde"),
                       this);
    reset_ = makeButton(QStringLiteral("&\u00c5terst\u00e4ll"),
                        QStringLiteral("L\u00e4gger undan din egen inspelning s\u00e5 att det "
                                       "inbyggda ljudet h\u00f6rs igen"),
                        this);
    earlier_ = makeButton(QStringLiteral("&Tidigare inspelning"),
                          QStringLiteral("Tar tillbaka den senaste inspelningen som ersattes "
                                         "eller lades undan"),
                          this);
    import_ = makeButton(QStringLiteral("&Importera fil\u2026"),
                         QStringLiteral("G\u00f6r en ljudfil (WAV, FLAC, Ogg eller MP3) till "
                                        "den valda bokstavens inspelning"),
                         this);
    chooseFile_ = [this] {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("Importera fil f\u00f6r \u201d%1\u201d").arg(recorder_.key()),
            QDir::homePath(),
            QStringLiteral("Ljudfiler (*.wav *.flac *.ogg *.oga *.opus *.mp3 *.WAV *.FLAC *.OGG "
                           "*.MP3);;Alla filer (*)"));
    };
    meter_ = new LevelMeter(this);
    auto* meterLabel = new QLabel(QStringLiteral("Ljudniv\u00e5:"), this);
    meterLabel->setBuddy(meter_);
    keep_ = makeButton(QStringLiteral("&Beh\u00e5ll"),
                       QStringLiteral("Sparar inspelningen f\u00f6r den valda bokstaven"), this);
    again_ = makeButton(QStringLiteral("Spela in i&gen"),
                        QStringLiteral("Sl\u00e4nger inspelningen och b\u00f6rjar en ny"), this);
    discard_ = makeButton(QStringLiteral("&Sl\u00e4ng"),
                          QStringLiteral("Sl\u00e4nger inspelningen; inget sparas"), this);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setAccessibleName(QStringLiteral("Meddelande"));
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    scroll_->setWidgetResizable(true);
    // The focus stays on the keys and buttons; it scrolls the area by itself.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidget(content_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    connect(grid_, &KeyGrid::keyChosen, this, [this](const QString& key) {
        recorder_.chooseKey(key);
        if (recorder_.key() != key) // refused while a take is pending: the focus goes back
            grid_->buttonFor(recorder_.key())->setFocus(Qt::OtherFocusReason);
    });
    // The mouse on the record button; Space held on a key or on that button.
    connect(record_, &QPushButton::pressed, &recorder_, &Recorder::recordPressed);
    connect(record_, &QPushButton::released, &recorder_, &Recorder::recordReleased);
    auto* space = new SpaceHold(this);
    for (QWidget* w : findChildren<QWidget*>())
        space->watch(w);
    space->startOn(record_);
    for (KeyButton* key : grid_->buttons())
        space->startOn(key);
    connect(space, &SpaceHold::pressed, &recorder_, &Recorder::recordPressed);
    connect(space, &SpaceHold::released, &recorder_, &Recorder::recordReleased);
    connect(play_, &QPushButton::clicked, &recorder_, &Recorder::play);
    connect(reset_, &QPushButton::clicked, this, &RecorderWindow::askToReset);
    connect(earlier_, &QPushButton::clicked, &recorder_, &Recorder::restoreEarlier);
    connect(import_, &QPushButton::clicked, this, [this] { recorder_.importFile(chooseFile_()); });
    connect(keep_, &QPushButton::clicked, &recorder_, &Recorder::keep);
    connect(again_, &QPushButton::clicked, &recorder_, &Recorder::recordAgain);
    connect(discard_, &QPushButton::clicked, &recorder_, &Recorder::discard);
    connect(&recorder_, &Recorder::levelChanged, meter_, &LevelMeter::showPeak);
    connect(&recorder_, &Recorder::stateChanged, this, &RecorderWindow::refresh);
    connect(&recorder_, &Recorder::messageChanged, this, &RecorderWindow::refresh);
    connect(&recorder_, &Recorder::keyChanged, this, [this](const QString& key) {
        refreshKey(key);
        refresh();
    });

    // Outside a dialog nothing gives Enter a meaning: on a button it clicks it, elsewhere (the
    // keys) it plays.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &RecorderWindow::enterPressed);
    }

    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        watchOwnFolder();
        for (const auto& k : recordableKeys())
            refreshKey(k.key);
        refresh();
    });
    watchOwnFolder();

    for (const auto& k : recordableKeys())
        refreshKey(k.key);
    refresh();
    grid_->buttonFor(recorder_.key())->setFocus(Qt::OtherFocusReason);
    // The arrows move the focus between keys: the one with the focus scrolls into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && content_->isAncestorOf(now))
            scroll_->ensureWidgetVisible(now, 4, 4);
    });
    // Qt would start a window at two thirds of the screen at most.
    resize(sizeHint());
}

void RecorderWindow::watchOwnFolder()
{
    QString folder = recorder_.recordings().folder();
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).path() != folder)
        folder = QFileInfo(folder).path();
    if (!watcher_->directories().isEmpty() && watcher_->directories().first() == folder)
        return;
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
    watcher_->addPath(folder);
}

void RecorderWindow::enterPressed()
{
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button != record_)
        button->click();
    else
        recorder_.play();
}

QSize RecorderWindow::sizeHint() const
{
    // All of it where the screen has room (a scroll area alone asks for a small part); on a
    // smaller screen as much as fits, less room for the window manager's frame.
    QSize want = content_->sizeHint() + QSize(scroll_->verticalScrollBar()->sizeHint().width(), 0);
    if (const QScreen* s = screen()) {
        const QSize room = s->availableGeometry().size() * 0.92;
        want = want.boundedTo(room);
    }
    return want;
}

void RecorderWindow::askToReset()
{
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QStringLiteral("\u00c5terst\u00e4lla \u201d%1\u201d? Din inspelning "
                                   "l\u00e4ggs undan och Ljudoras inbyggda ljud h\u00f6rs "
                                   "igen. \u201dTidigare inspelning\u201d tar tillbaka den.")
                        .arg(recorder_.key()),
                    QMessageBox::NoButton, this);
    QPushButton* reset =
        box.addButton(QStringLiteral("\u00c5terst\u00e4ll"), QMessageBox::DestructiveRole);
    box.setDefaultButton(box.addButton(QStringLiteral("Avbryt"), QMessageBox::RejectRole));
    box.exec();
    if (box.clickedButton() == reset)
        recorder_.resetKey();
}

void RecorderWindow::closeEvent(QCloseEvent* event)
{
    if (settleTakeBeforeClosing(this, recorder_))
        event->accept();
    else
        event->ignore();
}

void RecorderWindow::refreshKey(const QString& key)
{
    grid_->showHeardFrom(key, recorder_.recordings().heardFrom(key));
}

void RecorderWindow::refresh()
{
    using State = Recorder::State;
    const State state = recorder_.state();
    const QString key = recorder_.key();
    grid_->showChosen(key);

    const int i = indexOfKey(key);
    const QString caption = i < 0 ? key : recordableKeys()[i].caption;
    QString from;
    switch (grid_->buttonFor(key)->heardFrom()) {
    case OwnRecordings::HeardFrom::Own:
        from = QStringLiteral("din egen inspelning");
        break;
    case OwnRecordings::HeardFrom::WorkingDirectory:
        from = QStringLiteral("mappen \u201dbokst\u00e4ver\u201d d\u00e4r Ljudora startas");
        break;
    case OwnRecordings::HeardFrom::Shipped:
        from = QStringLiteral("Ljudoras inbyggda ljud");
        break;
    case OwnRecordings::HeardFrom::OwnUnplayable:
        from = QStringLiteral("Ljudoras inbyggda ljud, din inspelning g\u00e5r inte att spela "
                              "(\u00c5terst\u00e4ll l\u00e4gger undan den)");
        break;
    case OwnRecordings::HeardFrom::Nothing:
        from = QStringLiteral("inget ljud \u00e4n");
        break;
    }
    chosen_->setText(
        QStringLiteral("Vald: \u201d%1\u201d. Det som h\u00f6rs nu: %2.").arg(caption, from));

    record_->setText(state == State::Recording && recorder_.clickMode()
                         ? QStringLiteral("Sluta spela in")
                         : QStringLiteral("Spela in"));
    record_->setAccessibleName(record_->text());
    record_->setEnabled(state != State::Processing);
    play_->setEnabled(state == State::Idle || state == State::Reviewing);
    reset_->setEnabled(state == State::Idle && recorder_.recordings().hasOwn(key));
    import_->setEnabled(state == State::Idle);
    earlier_->setEnabled(state == State::Idle && recorder_.recordings().earlierCount(key) > 0);
    const bool reviewing = state == State::Reviewing;
    keep_->setEnabled(reviewing);
    again_->setEnabled(reviewing);
    discard_->setEnabled(reviewing);
    if (state != State::Recording)
        meter_->showPeak(0);
    message_->setText(recorder_.message());
    // The review buttons just went grey under the focus: back to the key, where Space records
    // and Enter plays.
    if (shownState_ == State::Reviewing && state == State::Idle)
        grid_->buttonFor(key)->setFocus(Qt::OtherFocusReason);
    shownState_ = state;
}

} // namespace ljudora
