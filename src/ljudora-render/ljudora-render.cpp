// Sounds out texts into a WAV file, one talk pass per text, and prints the clip keys of
// every pass and the paper. Used to save a sounded-out word and to check the clip set by ear.
// Exit codes: 0 all heard, 1 no usable file (it could not be written, the clip folder is
// missing, or a text had no clip that could be played), 2 usage, 3 some letters skipped.

#include "ClipPlayer.h"
#include "Error.h"
#include "TalkPass.h"
#include "UiLanguage.h"
#include "WholeWord.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace ljudora;

namespace {

// Passes everything to the real player and notes the key of every clip asked for; with
// `wholeWord`, the text of each pass follows its letters as a whole word.
class KeyNotingPlayer final : public MediaPlayer, private Controls
{
public:
    KeyNotingPlayer(ClipPlayer& player, bool wholeWord, QString ownWordFolder)
        : player_(player), wholeWord_(wholeWord), ownWordFolder_(std::move(ownWordFolder))
    {
    }

    Playlist& currentPlaylist() override { return player_.currentPlaylist(); }
    Controls& controls() override { return *this; }
    QString text; // of the pass
    MediaItemPtr newMedia(const std::u16string& readerPath) override
    {
        const QString path = toQString(readerPath);
        const QString prefix = toQString(TalkPass::clipPath({})).chopped(4);
        QString key = path;
        if (key.startsWith(prefix) && key.endsWith(QLatin1String(".mp3")))
            key = key.mid(prefix.size()).chopped(4);
        keys.append(key);
        MediaItemPtr item = player_.newMedia(path);
        items.emplace_back(key, item);
        return item;
    }

    QStringList keys;
    std::vector<std::pair<QString, MediaItemPtr>> items; // of the text being sounded out

private:
    void play() override
    {
        if (wholeWord_ && !text.trimmed().isEmpty()) {
            MediaItemPtr word = player_.newMadeMedia(WholeWord::clipPath(text),
                                                     WholeWord::maker(text, ownWordFolder_));
            player_.appendAfterPause(word, WholeWord::pause);
            keys.append(WholeWord::clipPath(text).chopped(4));
            items.emplace_back(keys.last(), word);
        }
        player_.controls().play();
    }

    ClipPlayer& player_;
    bool wholeWord_;
    QString ownWordFolder_;
};

void printLine(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

// The clips of one text that could not be played, each with its reason.
struct Skipped
{
    QString text;
    size_t clips = 0;
    QStringList skipped;
};

Skipped skippedOf(const QString& text, const std::vector<std::pair<QString, MediaItemPtr>>& items)
{
    Skipped result{text, items.size(), {}};
    for (const auto& [key, item] : items) {
        const auto* entry = dynamic_cast<const ClipEntry*>(item.get());
        if (entry && !entry->problem().isEmpty())
            result.skipped.append(QStringLiteral("%1 (%2)").arg(key, entry->problem()));
    }
    return result;
}

// Why the clip folder cannot be used, or empty.
QString clipFolderProblem(const QString& dir)
{
    const QFileInfo info(dir);
    if (!info.exists())
        return QStringLiteral("no clip folder %1").arg(dir);
    if (!info.isDir())
        return QStringLiteral("%1 is not a folder").arg(dir);
    if (::access(QFile::encodeName(dir).constData(), R_OK | X_OK) != 0)
        return QStringLiteral("clip folder %1 is not readable").arg(dir);
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ljudora-render"));
    ljudora::installUiTranslation(app);

    // In the teacher's language: the Swedish is in the translation.
    const QByteArray helpText =
        QCoreApplication::translate(
            "ljudora_render",
            R"(Usage: ljudora-render --out FILE.wav [--clips DIR] [--paus MS] [--hela-ordet] TEXT...

Sounds out each TEXT letter by letter, as Ljudora's window does, into a WAV file, and
prints for each TEXT which sounds are played (the keys) and the text.

  --out FILE.wav  the WAV file to write
  --clips DIR     the folder that holds bokstäver/ (without it: as Ljudora looks)
  --paus MS       silence between the sounds of a TEXT, in milliseconds (0 to 2000; without
                  it: 0)
  --hela-ordet    says the whole TEXT after its sounds, after 300 ms (an own recording in
                  ord/ beside bokstäver/, else speech synthesis)
  -h, --help      shows this help
  --version       shows which version of Ljudora this is
)")
            .toUtf8();
    QCommandLineParser parser;
    const QCommandLineOption helpOption(QStringList{"h", "help"});
    const QCommandLineOption versionOption(QStringLiteral("version"));
    const QCommandLineOption clipsOption(QStringLiteral("clips"), {}, QStringLiteral("MAPP"));
    const QCommandLineOption outOption(QStringLiteral("out"), {}, QStringLiteral("FIL.wav"));
    const QCommandLineOption pauseOption(QStringLiteral("paus"), {}, QStringLiteral("MS"));
    const QCommandLineOption wholeWordOption(QStringLiteral("hela-ordet"));
    parser.addOptions(
        {helpOption, versionOption, clipsOption, outOption, pauseOption, wholeWordOption});
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "ljudora-render: %s\n\n%s", qUtf8Printable(parser.errorText()),
                     helpText.constData());
        return 2;
    }
    if (parser.isSet(helpOption)) {
        std::fputs(helpText.constData(), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("ljudora-render %s\n", LJUDORA_VERSION);
        return 0;
    }
    if (!parser.isSet(outOption) || parser.positionalArguments().isEmpty()) {
        std::fputs(helpText.constData(), stderr);
        return 2;
    }
    bool pauseRead = true;
    const int pauseMs = parser.isSet(pauseOption) ? parser.value(pauseOption).toInt(&pauseRead) : 0;
    if (!pauseRead || pauseMs < 0 || pauseMs > 2000) {
        std::fprintf(stderr, "ljudora-render: --paus %s: inte ett antal millisekunder 0-2000\n\n%s",
                     qUtf8Printable(parser.value(pauseOption)), helpText.constData());
        return 2;
    }

    // A closed pipe is a failed write to report, not a signal that ends us unheard.
    std::signal(SIGPIPE, SIG_IGN);
    if (parser.isSet(clipsOption)) {
        if (const QString problem = clipFolderProblem(parser.value(clipsOption));
            !problem.isEmpty()) {
            std::fprintf(stderr, "ljudora-render: %s\n", qUtf8Printable(problem));
            return 1;
        }
    }

    try {
        ClipFolder folder =
            parser.isSet(clipsOption) ? ClipFolder(parser.value(clipsOption)) : ClipFolder();
        const QString ownWordFolder = WholeWord::ownFolderOf(folder);
        ClipPlayer player(PlayerSettings{}, OutputTarget::wavFile(parser.value(outOption)),
                          std::move(folder));
        player.setPauseBetweenSounds(std::chrono::milliseconds(pauseMs));
        KeyNotingPlayer noting(player, parser.isSet(wholeWordOption), ownWordFolder);
        PlainTalkState state;
        PlainTextBox box;
        TalkPass pass(state.cells(), box, noting);

        std::vector<Skipped> skipped;
        for (const QString& text : parser.positionalArguments()) {
            noting.keys.clear();
            noting.items.clear();
            noting.text = text;
            box.setText(toReaderText(text));
            pass.run();
            printLine(noting.keys.join(QLatin1Char(' ')));
            player.waitUntilDecoded(std::chrono::minutes(1));
            skipped.push_back(skippedOf(text, noting.items));
        }
        if (!player.waitUntilIdle(std::chrono::minutes(10))) {
            std::fputs("ljudora-render: playback did not finish\n", stderr);
            return 1;
        }
        // The file is closed before the exit code is decided: a failed close is a failure.
        if (const QString failure = player.closeOutput(); !failure.isEmpty()) {
            std::fprintf(stderr, "ljudora-render: %s\n", qUtf8Printable(failure));
            return 1;
        }
        printLine(toQString(state.paper.text()));
        int code = 0;
        for (const Skipped& s : skipped) {
            if (s.skipped.isEmpty())
                continue;
            const bool all = static_cast<size_t>(s.skipped.size()) == s.clips;
            std::fprintf(stderr, "ljudora-render: %s in \"%s\": %s\n",
                         all ? "no clip could be played" : "skipped", qUtf8Printable(s.text),
                         qUtf8Printable(s.skipped.join(QStringLiteral(", "))));
            code = all ? 1 : std::max(code, 3);
        }
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ljudora-render: %s\n", e.what());
        return 1;
    }
}
