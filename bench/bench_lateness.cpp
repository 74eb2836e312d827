// How late the window's event loop answers while a pass queues long own recordings: a 1 ms
// timer runs on the window's thread, the pass is typed into the real window, and the worst
// lateness of the timer over the following seconds is the figure. Sixteen own clips of 29 s
// (1.1 MB each) and the shipped set.
//   lateness idle max_ms=...
//   lateness own29s max_ms=... pass_ms=...
//   lateness shipped max_ms=... pass_ms=...
//   lateness own29s-decoded-inline max_ms=... pass_ms=...
// (pass_ms: how long the click of the talk button held the thread; the last line decodes on
// the window's thread, as before the decoding thread, for comparison.)

#include "Form1.h"
#include "fixtures/AudioFixtures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace ljudora;

namespace {

const QString keys = QStringLiteral("abdefghijlmnoprs"); // sixteen keys, no pair rule

// Passes the calls on and adds up the time spent inside the player.
class TimedPlayer final : public MediaPlayer, private Playlist, private Controls
{
public:
    // `inlineDecoding`: each newMedia waits for its clip, as when decoding was done on the
    // window's thread; the figure to compare with.
    TimedPlayer(ClipPlayer& player, double& ms, bool inlineDecoding)
        : player_(player), ms_(ms), inline_(inlineDecoding)
    {
    }
    template <typename F> decltype(auto) timed(F f)
    {
        QElapsedTimer t;
        t.start();
        struct Add
        {
            QElapsedTimer& t;
            double& ms;
            ~Add() { ms += t.nsecsElapsed() / 1e6; }
        } add{t, ms_};
        return f();
    }
    Playlist& currentPlaylist() override { return *this; }
    Controls& controls() override { return *this; }
    MediaItemPtr newMedia(const std::u16string& path) override
    {
        return timed([&] {
            MediaItemPtr item = player_.newMedia(path);
            if (inline_)
                player_.waitUntilDecoded(std::chrono::seconds(30));
            return item;
        });
    }

private:
    void clear() override
    {
        timed([&] { player_.currentPlaylist().clear(); });
    }
    void appendItem(const MediaItemPtr& item) override
    {
        timed([&] { player_.currentPlaylist().appendItem(item); });
    }
    void play() override
    {
        timed([&] { player_.controls().play(); });
    }
    ClipPlayer& player_;
    double& ms_;
    bool inline_;
};

struct Figures
{
    double maxLatenessMs = 0;
    double passMs = 0;
    double playerMs = 0; // of that, inside the player's calls
};

Figures measure(const QString& text = keys, bool inlineDecoding = false)
{
    Figures figures;
    Form1Options options = Form1Options::withOutput(OutputTarget::offline());
    options.wrapPlayer = [&](ClipPlayer& player) {
        return std::make_unique<TimedPlayer>(player, figures.playerMs, inlineDecoding);
    };
    Form1 form(std::move(options));
    form.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last - 1'000'000);
        last = now;
    });

    QTimer::singleShot(200, &form, [&] {
        form.Text1->setText(text);
        QElapsedTimer pass;
        pass.start();
        figures.playerMs = 0;
        form.play->click();
        figures.passMs = pass.nsecsElapsed() / 1e6;
    });
    clock.start();
    tick.start();
    QEventLoop loop;
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();

    form.player().waitUntilDecoded(std::chrono::seconds(30));
    figures.maxLatenessMs = worst / 1e6;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);

    // Warm up the toolkit and the decoder before anything is timed.
    measure();
    const Figures idle = measure(QString()); // the floor: the same loop, an empty text
    const Figures shipped = measure();

    const QString own = home.path() + QStringLiteral("/ljudora/bokst\u00e4ver");
    QDir().mkpath(own);
    const QString first = own + '/' + keys.at(0) + QStringLiteral(".mp3");
    test::writeMp3(first, test::sine(330, 0, 29 * 44100, 44100, 2), 320);
    for (const QChar key : keys.mid(1))
        QFile::copy(first, own + '/' + key + QStringLiteral(".mp3"));
    const Figures long29 = measure();
    const Figures long29Inline = measure(keys, true);

    std::printf("lateness idle max_ms=%.2f\n", idle.maxLatenessMs);
    std::printf("lateness shipped max_ms=%.2f pass_ms=%.2f player_ms=%.2f\n", shipped.maxLatenessMs,
                shipped.passMs, shipped.playerMs);
    std::printf("lateness own29s max_ms=%.2f pass_ms=%.2f player_ms=%.2f\n", long29.maxLatenessMs,
                long29.passMs, long29.playerMs);
    std::printf("lateness own29s-decoded-inline max_ms=%.2f pass_ms=%.2f\n",
                long29Inline.maxLatenessMs, long29Inline.passMs);
    return 0;
}
