#include "Recorder.h"

#include "ClipError.h"
#include "ClipPlayer.h"
#include "Error.h"
#include "Mp3Encoder.h"
#include "PulseCapture.h"
#include "ReaderText.h"
#include "RecordableKeys.h"
#include "TalkPass.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

namespace ljudora {

namespace {

QString quoted(const QString& key)
{
    const int i = indexOfKey(key);
    return QStringLiteral("\u201d%1\u201d").arg(i < 0 ? key : recordableKeys()[i].caption);
}

const QString reviewFolderName = QStringLiteral("bokst\u00e4ver");

} // namespace

Recorder::Recorder(RecorderOptions options, QObject* parent)
    : QObject(parent),
      recordings_(std::move(options.ownFolder), options.lookup,
                  options.words ? OwnRecordings::Kind::Words : OwnRecordings::Kind::Letters),
      takePlayer_(std::make_unique<ClipPlayer>(PlayerSettings{}, options.takeOutput,
                                               ClipFolder(reviewDir_.path()))),
      keyPlayer_(std::make_unique<ClipPlayer>(PlayerSettings{}, options.keyOutput,
                                              std::move(options.lookup))),
      capture_(new PulseCapture(maxTakeSeconds, this)),
      key_(options.words ? QString() : recordableKeys().front().key)
{
    QDir(reviewDir_.path()).mkdir(reviewFolderName);
    // A recording interrupted between write and rename left its temporary file behind.
    clips::removeStrayTemporaries(QFile::encodeName(recordings_.folder()).toStdString());
    connect(capture_, &PulseCapture::levelChanged, this, &Recorder::levelChanged);
    connect(capture_, &PulseCapture::lost, this, &Recorder::inputLost);
    connect(capture_, &PulseCapture::failedToStart, this, &Recorder::captureFailed);
    connect(capture_, &PulseCapture::limitReached, this, &Recorder::limitReached);
    connect(&processing_, &QFutureWatcher<Outcome>::finished, this, &Recorder::takeProcessed);
}

Recorder::~Recorder()
{
    processing_.waitForFinished();
}

template <typename F> void Recorder::guarded(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        say(Problem::Failed, QString::fromStdString(e.message()));
    } catch (const std::exception& e) {
        say(Problem::Unusable, QString::fromLocal8Bit(e.what()));
    }
}

bool Recorder::isWord(const QString& word)
{
    if (word.isEmpty())
        return false;
    for (const QChar c : word)
        if (!c.isLetter() || c.toLower() != c)
            return false;
    return true;
}

void Recorder::chooseKey(const QString& key)
{
    const bool known =
        recordings_.kind() == OwnRecordings::Kind::Words ? isWord(key) : indexOfKey(key) >= 0;
    if (!known || key == key_)
        return;
    if (state_ != State::Idle) { // the take belongs to the key it was made for
        say(Problem::None, QStringLiteral("Bli klar med inspelningen av %1 f\u00f6rst: "
                                          "beh\u00e5ll den eller sl\u00e4ng den.")
                               .arg(quoted(key_)));
        return;
    }
    key_ = key;
    say(Problem::None, QString());
}

void Recorder::recordPressed()
{
    guarded([&] {
        switch (state_) {
        case State::Idle:
        case State::Reviewing:
            pressed_.start();
            startTake(false);
            break;
        case State::Recording:
            if (clickMode_) // the second click of click-to-start, click-to-stop
                finishTake();
            break;
        case State::Processing:
            break;
        }
    });
}

void Recorder::recordReleased()
{
    guarded([&] {
        if (state_ != State::Recording || clickMode_)
            return;
        if (pressed_.elapsed() >= holdThresholdMs) {
            finishTake();
            return;
        }
        clickMode_ = true;
        say(Problem::None, recordingMessage());
    });
}

void Recorder::recordAgain()
{
    if (state_ != State::Reviewing)
        return;
    guarded([&] { startTake(true); }); // a button click: record until the next click
}

QString Recorder::recordingMessage() const
{
    if (clickMode_)
        return QStringLiteral("Spelar in %1 \u2026 Klicka p\u00e5 \u201dSluta spela in\u201d "
                              "eller tryck p\u00e5 mellanslag n\u00e4r du \u00e4r klar.")
            .arg(quoted(key_));
    return QStringLiteral("Spelar in %1 \u2026 sl\u00e4pp n\u00e4r du \u00e4r klar.")
        .arg(quoted(key_));
}

void Recorder::startTake(bool clickMode)
{
    stopPlayers();
    take_.reset();
    clickMode_ = clickMode;
    capture_->start();
    setState(State::Recording);
    say(Problem::None, recordingMessage());
}

void Recorder::finishTake()
{
    std::vector<float> samples = capture_->stop();
    setState(State::Processing);
    say(Problem::None, QStringLiteral("Bearbetar inspelningen \u2026"));
    process(
        [samples = std::move(samples)] { return processTake(samples, PulseCapture::sampleRate); });
}

void Recorder::importFile(const QString& file)
{
    if (state_ != State::Idle || file.isEmpty())
        return;
    stopPlayers();
    setState(State::Processing);
    say(Problem::None, QStringLiteral("Bearbetar filen \u2026"));
    const bool pause =
        key_ == QLatin1String("ms") || (key_.size() == 1 && !key_.at(0).isLetterOrNumber());
    process([file, pause] { return processFile(file, pause); });
}

void Recorder::process(std::function<ProcessedTake()> make)
{
    processing_.setFuture(QtConcurrent::run([make = std::move(make)]() -> Outcome {
        using Kind = clips::ClipError::Kind;
        try {
            return {make(), Problem::None, {}};
        } catch (const clips::ClipError& e) {
            const Problem p = e.kind() == Kind::Silent    ? Problem::Silent
                              : e.kind() == Kind::Clipped ? Problem::Clipped
                              : e.kind() == Kind::TooLong ? Problem::TooLong
                                                          : Problem::Unusable;
            // The pipeline's own words are English: the teacher reads Swedish.
            const QString detail =
                e.kind() == Kind::TooShort     ? QStringLiteral("f\u00f6r kort")
                : e.kind() == Kind::BadSamples ? QStringLiteral("skadade v\u00e4rden")
                : e.kind() == Kind::NoAudio    ? QStringLiteral("inget ljud")
                : e.kind() == Kind::Truncated
                    ? QStringLiteral("filen \u00e4r skadad och tar slut f\u00f6r tidigt")
                : e.kind() == Kind::Unreadable
                    ? QStringLiteral("ingen ljudfil som g\u00e5r att l\u00e4sa")
                    : QStringLiteral("fel i bearbetningen");
            return {std::nullopt, p, detail};
        } catch (const std::exception& e) {
            return {std::nullopt, Problem::Unusable, QString::fromLocal8Bit(e.what())};
        }
    }));
}

void Recorder::takeProcessed()
{
    guarded([&] {
        Outcome outcome = processing_.result();
        if (!outcome.take) {
            setState(State::Idle);
            switch (outcome.problem) {
            case Problem::Silent:
                say(outcome.problem,
                    QStringLiteral("Inspelningen blev tyst. Kontrollera att mikrofonen \u00e4r "
                                   "p\u00e5 och tala n\u00e4rmare den. Inget sparades."));
                break;
            case Problem::Clipped:
                say(outcome.problem,
                    QStringLiteral("Inspelningen blev f\u00f6r stark och sprack. Tala lite "
                                   "l\u00e4ngre fr\u00e5n mikrofonen eller lite tystare. Inget "
                                   "sparades."));
                break;
            case Problem::TooLong:
                say(outcome.problem,
                    QStringLiteral("Inspelningen blev f\u00f6r l\u00e5ng. Inget sparades."));
                break;
            default:
                say(Problem::Unusable,
                    QStringLiteral("Inspelningen gick inte att anv\u00e4nda (%1). Inget "
                                   "sparades.")
                        .arg(outcome.detail));
                break;
            }
            return;
        }
        // Written under a new name each time, so the player never hears an older take; only
        // the newest is kept.
        if (takeNumber_ > 0)
            QFile::remove(reviewFile(takeNumber_));
        const QString name = QStringLiteral("take-%1").arg(++takeNumber_);
        QFile file(reviewFile(takeNumber_));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(outcome.take->mp3.data()),
                       static_cast<qint64>(outcome.take->mp3.size())) !=
                static_cast<qint64>(outcome.take->mp3.size()))
            throw Error(QStringLiteral("Det gick inte att spela upp inspelningen: %1")
                            .arg(file.errorString()));
        file.close();
        take_ = std::move(outcome.take);
        setState(State::Reviewing);
        say(Problem::None, QStringLiteral("Lyssna. Beh\u00e5ll inspelningen av %1, spela in "
                                          "igen eller sl\u00e4ng den.")
                               .arg(quoted(key_)));
        takeClipPath_ = toQString(TalkPass::clipPath(toReaderText(name)));
        playOn(*takePlayer_, takeClipPath_);
    });
}

QString Recorder::reviewFile(int number) const
{
    return QStringLiteral("%1/%2/take-%3.mp3").arg(reviewDir_.path(), reviewFolderName).arg(number);
}

void Recorder::inputLost(const QString& message)
{
    if (state_ != State::Recording)
        return;
    capture_->stop();
    setState(State::Idle);
    say(Problem::InputLost, message);
}

void Recorder::captureFailed(const QString& message)
{
    if (state_ != State::Recording)
        return;
    setState(State::Idle);
    say(Problem::NoInput, message);
}

void Recorder::limitReached()
{
    if (state_ != State::Recording)
        return;
    capture_->stop();
    setState(State::Idle);
    say(Problem::TooLong,
        QStringLiteral("Inspelningen stoppades efter %1 sekunder. Ett bokstavsljud ska vara "
                       "kort: f\u00f6rs\u00f6k igen. Inget sparades.")
            .arg(maxTakeSeconds));
}

void Recorder::play()
{
    guarded([&] {
        if (state_ == State::Reviewing) {
            playOn(*takePlayer_, takeClipPath_);
            return;
        }
        if (state_ != State::Idle)
            return;
        if (recordings_.heardFrom(key_) == OwnRecordings::HeardFrom::OwnUnplayable) {
            say(Problem::NoSound, QStringLiteral("Din inspelning av %1 g\u00e5r inte att spela, "
                                                 "Ljudora spelar sitt eget ljud i st\u00e4llet. "
                                                 "Spela in den igen, "
                                                 "eller l\u00e4gg undan den med "
                                                 "\u201d\u00c5terst\u00e4ll\u201d.")
                                      .arg(quoted(key_)));
            return;
        }
        if (recordings_.heardFrom(key_) == OwnRecordings::HeardFrom::Nothing) {
            say(Problem::NoSound, QStringLiteral("Det finns inget ljud f\u00f6r %1 \u00e4n. "
                                                 "Spela in ett.")
                                      .arg(quoted(key_)));
            return;
        }
        playOn(*keyPlayer_, recordings_.clipPath(key_));
    });
}

void Recorder::keep()
{
    if (state_ != State::Reviewing || !take_)
        return;
    guarded([&] {
        recordings_.keep(key_, take_->mp3);
        take_.reset();
        setState(State::Idle);
        say(Problem::None, QStringLiteral("Din inspelning av %1 \u00e4r sparad. Ljudora "
                                          "anv\u00e4nder den fr\u00e5n och med nu.")
                               .arg(quoted(key_)));
        emit keyChanged(key_);
    });
}

void Recorder::discard()
{
    if (state_ != State::Reviewing)
        return;
    stopPlayers();
    take_.reset();
    setState(State::Idle);
    say(Problem::None, QStringLiteral("Inspelningen sl\u00e4ngdes. Inget sparades."));
}

void Recorder::resetKey()
{
    if (state_ != State::Idle || !recordings_.hasOwn(key_))
        return;
    guarded([&] {
        stopPlayers();
        recordings_.remove(key_);
        say(Problem::None, QStringLiteral("Din inspelning av %1 \u00e4r undanlagd och det "
                                          "inbyggda ljudet h\u00f6rs igen. \u201dTidigare "
                                          "inspelning\u201d tar tillbaka den.")
                               .arg(quoted(key_)));
        emit keyChanged(key_);
    });
}

void Recorder::restoreEarlier()
{
    if (state_ != State::Idle || recordings_.earlierCount(key_) == 0)
        return;
    guarded([&] {
        stopPlayers();
        const bool replaced = recordings_.hasOwn(key_);
        recordings_.restoreEarlier(key_);
        say(Problem::None,
            replaced ? QStringLiteral("Den tidigare inspelningen av %1 h\u00f6rs igen. Den som "
                                      "den ersatte finns kvar bland de tidigare.")
                           .arg(quoted(key_))
                     : QStringLiteral("Den tidigare inspelningen av %1 h\u00f6rs igen.")
                           .arg(quoted(key_)));
        emit keyChanged(key_);
    });
}

void Recorder::setState(State state)
{
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state);
}

void Recorder::say(Problem problem, const QString& message)
{
    problem_ = problem;
    message_ = message;
    emit messageChanged(message);
}

void Recorder::stopPlayers()
{
    takePlayer_->currentPlaylist().clear();
    keyPlayer_->currentPlaylist().clear();
}

void Recorder::playOn(ClipPlayer& player, const QString& clipPath)
{
    stopPlayers();
    player.currentPlaylist().appendItem(player.newMedia(clipPath));
    player.controls().play();
}

} // namespace ljudora
