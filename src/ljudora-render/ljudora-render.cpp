// Sounds out texts into a WAV file, one talk pass per text, and prints the clip keys of
// every pass and the paper. Used to save a sounded-out word and to check the clip set by ear.

#include "ClipPlayer.h"
#include "Error.h"
#include "TalkPass.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace ljudora;

namespace {

// Passes everything to the real player and notes the key of every clip asked for.
class KeyNotingPlayer final : public MediaPlayer
{
public:
    explicit KeyNotingPlayer(ClipPlayer& player) : player_(player) {}

    Playlist& currentPlaylist() override { return player_.currentPlaylist(); }
    Controls& controls() override { return player_.controls(); }
    MediaItemPtr newMedia(const QString& path) override
    {
        const QString prefix = TalkPass::clipPath(QString()).chopped(4);
        QString key = path;
        if (key.startsWith(prefix) && key.endsWith(QLatin1String(".mp3")))
            key = key.mid(prefix.size()).chopped(4);
        keys.append(key);
        return player_.newMedia(path);
    }

    QStringList keys;

private:
    ClipPlayer& player_;
};

void printLine(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ljudora-render"));

    // Swedish, as the program's other texts.
    const char* const helpText = R"(Användning: ljudora-render --out FIL.wav [--clips MAPP] TEXT...

Ljudar varje TEXT bokstav för bokstav, som Ljudoras fönster gör, till en WAV-fil, och
skriver för varje TEXT ut vilka ljud som spelas (nycklarna) och texten.

  --out FIL.wav   WAV-filen att skriva
  --clips MAPP    mappen som har bokstäver/ i sig (utan den: som Ljudora söker)
  -h, --help      visar den här hjälpen
  --version       visar vilken version av Ljudora det är
)";
    QCommandLineParser parser;
    const QCommandLineOption helpOption(QStringList{"h", "help"});
    const QCommandLineOption versionOption(QStringLiteral("version"));
    const QCommandLineOption clipsOption(QStringLiteral("clips"), {}, QStringLiteral("MAPP"));
    const QCommandLineOption outOption(QStringLiteral("out"), {}, QStringLiteral("FIL.wav"));
    parser.addOptions({helpOption, versionOption, clipsOption, outOption});
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "ljudora-render: %s\n\n%s", qUtf8Printable(parser.errorText()),
                     helpText);
        return 2;
    }
    if (parser.isSet(helpOption)) {
        std::fputs(helpText, stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("ljudora-render %s\n", LJUDORA_VERSION);
        return 0;
    }
    if (!parser.isSet(outOption) || parser.positionalArguments().isEmpty()) {
        std::fputs(helpText, stderr);
        return 2;
    }

    try {
        ClipFolder folder =
            parser.isSet(clipsOption) ? ClipFolder(parser.value(clipsOption)) : ClipFolder();
        ClipPlayer player(PlayerSettings{}, OutputTarget::wavFile(parser.value(outOption)),
                          std::move(folder));
        KeyNotingPlayer noting(player);
        PlainTalkState state;
        PlainTextBox box;
        TalkPass pass(state.cells(), box, noting);

        for (const QString& text : parser.positionalArguments()) {
            noting.keys.clear();
            box.setText(text);
            pass.run();
            printLine(noting.keys.join(QLatin1Char(' ')));
        }
        if (!player.waitUntilIdle(std::chrono::minutes(10))) {
            std::fputs("ljudora-render: playback did not finish\n", stderr);
            return 1;
        }
        if (const QString failure = player.outputFailure(); !failure.isEmpty()) {
            std::fprintf(stderr, "ljudora-render: %s\n", qUtf8Printable(failure));
            return 1;
        }
        printLine(state.paper.text());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ljudora-render: %s\n", e.what());
        return 1;
    }
    return 0;
}
