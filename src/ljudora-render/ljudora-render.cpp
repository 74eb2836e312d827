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
    MediaItemPtr newMedia(const std::u16string& readerPath) override
    {
        const QString path = toQString(readerPath);
        const QString prefix = toQString(TalkPass::clipPath({})).chopped(4);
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

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sounds out each TEXT letter by letter into a WAV file."));
    parser.addHelpOption();
    const QCommandLineOption clipsOption(
        QStringLiteral("clips"), QStringLiteral("Folder that holds the \"bokst\u00e4ver\" folder."),
        QStringLiteral("DIR"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("WAV file to write."),
                                       QStringLiteral("FILE.wav"));
    parser.addOption(clipsOption);
    parser.addOption(outOption);
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("Texts to sound out."),
                                 QStringLiteral("TEXT..."));
    parser.process(app);

    if (!parser.isSet(outOption) || parser.positionalArguments().isEmpty()) {
        std::fputs(qUtf8Printable(parser.helpText()), stderr);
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
            box.setText(toReaderText(text));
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
        printLine(toQString(state.paper.text()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ljudora-render: %s\n", e.what());
        return 1;
    }
    return 0;
}
