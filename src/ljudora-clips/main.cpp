// ljudora-clips: brings a teacher's own recordings into Ljudora's clip folder, and says which
// recording each key is heard from.

#include "CheckCommand.h"
#include "ClipFolder.h"
#include "HistoryCommand.h"
#include "ImportCommand.h"
#include "ToolText.h"
#include "UiLanguage.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace ljudora;

namespace {

// In the teacher's language: the Swedish is in the translation.
const char* const helpText = QT_TRANSLATE_NOOP("ljudora_clips", R"(Usage:
  ljudora-clips import [--into DIR] [--key KEY] [--accept-damaged] FILE...
  ljudora-clips import [--into DIR] --word WORD [--accept-damaged] FILE
  ljudora-clips check [DIR]
  ljudora-clips history [--into DIR] [--words] [KEY...]
  ljudora-clips restore [--into DIR] [--words] KEY [N]
  ljudora-clips reset [--into DIR] [--words] KEY...
  ljudora-clips forget [--into DIR] [--words] [KEY...]

import  Makes each sound file an own sound of Ljudora. The file's name without its
        extension is the key: a.wav, å.flac, B.ogg; mellanslag.* or ms.* is the pause
        of a blank. WAV, FLAC, Ogg and MP3 are taken, at any rate and channel count.
        Each is trimmed, faded in and out and matched in loudness to the shipped
        sounds, and saved as DIR/bokstäver/KEY.mp3. A file that is not sound, is
        silent, is clipped, is damaged, is longer than 10 seconds or is not named
        after a key is refused; the other files still go in. A sudden pop is lowered.
        The pause (mellanslag) may be silent.
        --key KEY: the file (one only) becomes the sound of KEY, whatever its name.
        --word WORD: the file (one only) becomes the whole word, said after its
        sounds when the teacher has chosen so: DIR/ord/WORD.mp3 (letters only, in
        lower case); the recording it replaces is kept in DIR/tidigare-ord/.
        --accept-damaged: a file that ends early is taken as far as it goes.
check   Shows for every key which sound is heard (own, working directory or shipped)
        and any problem with it. Exits 0 only when every key plays.
history Lists the earlier recordings kept, 1 the newest. An own sound that is
        replaced (by import or in the recorder) or reset is kept there until you empty
        it with forget.
restore Makes earlier recording N (without N: 1, the newest) the key's sound again;
        the sound it replaces is kept among the earlier ones.
reset   Puts the own sound away so that Ljudora's own is heard again; restore brings
        it back.
forget  Empties the earlier recordings of the keys, or all of them.
        --words: history, restore, reset and forget take whole words (ord/) in place
        of keys: ljudora-clips restore --words sol.
DIR     The folder that holds bokstäver/. Default: $XDG_DATA_HOME/ljudora (usually
        ~/.local/share/ljudora). Earlier recordings are kept in DIR/tidigare/.
)");

// For a command line that can't be carried out as written. The text goes to stderr, not to stdout
// as with --help, and the status 2 sets a wrong command line apart from the 1 that
// importRecordings returns for a refused file.
int usage()
{
    // helpText is only marked for translation where it is defined; the lookup happens here. The
    // context in that mark must be the one ToolText declares, or tr would not find the Swedish.
    // fputs prints the text as it stands, so a per cent sign in a translation is not read as a
    // format.
    std::fputs(qUtf8Printable(ToolText::tr(helpText)), stderr);
    return 2;
}

} // namespace

// Works in three steps: the options that end the program at once, one pass that sorts the rest
// into options and operands, then the command, once its operands have been counted. No command
// runs before the whole line is read, so after the command's name options and operands may come in
// any order.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Needs the application object, and must come before the first tr, or that message would be in
    // the untranslated English.
    installUiTranslation(app);
    QStringList args = QCoreApplication::arguments().mid(1);
    // Searched for in the whole line before a command is taken, so import --version a.wav prints
    // the version and imports nothing.
    if (args.contains(QStringLiteral("--version"))) {
        std::printf("ljudora-clips %s\n", LJUDORA_VERSION);
        return 0;
    }
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(qUtf8Printable(ToolText::tr(helpText)), stdout);
        return 0;
    }
    if (args.isEmpty())
        return usage();
    // The first argument is taken as the command whatever it looks like; the loop below sees only
    // what follows it, and accepts an option or not depending on this word.
    const QString command = args.takeFirst();

    // The values stand in the order of ImportOptions' fields: dataFolder, key, acceptDamaged,
    // word.
    ImportOptions import{ClipFolder::userDataFolder(), {}, false, {}};
    // A reference, not a copy: --into sets import's folder through it, and the other commands are
    // given the same value.
    QString& dataFolder = import.dataFolder;
    Recordings kind = Recordings::Letters;
    // The commands that accept --words. After import or check it ends as an unknown option.
    const bool keptCommand =
        command == QLatin1String("history") || command == QLatin1String("restore") ||
        command == QLatin1String("reset") || command == QLatin1String("forget");
    QStringList operands;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // After -- each argument is an operand, so import -- -a.wav takes a file whose name begins
        // with a dash.
        if (options && arg == QLatin1String("--")) {
            options = false;
        } else if (options && command != QLatin1String("check") && arg == QLatin1String("--into") &&
                   i + 1 < args.size()) {
            // The next argument is taken as the value only if there is one: a line that ends in
            // --into falls through to the unknown option below. The value is not looked at, so
            // --into --words makes --words the folder. Given twice, the last one counts.
            dataFolder = args.at(++i);
        } else if (options && command != QLatin1String("check") &&
                   arg.startsWith(QLatin1String("--into="))) {
            // --into= is 7 characters long, so --into=/tmp/x leaves /tmp/x. The shorter --key= is
            // cut at 6 in the same way.
            dataFolder = arg.mid(7);
        } else if (options && command == QLatin1String("import") && arg == QLatin1String("--key") &&
                   i + 1 < args.size()) {
            import.key = args.at(++i);
        } else if (options && command == QLatin1String("import") &&
                   arg.startsWith(QLatin1String("--key="))) {
            import.key = arg.mid(6);
        } else if (options && command == QLatin1String("import") &&
                   arg == QLatin1String("--word") && i + 1 < args.size()) {
            import.word = args.at(++i);
        } else if (options && command == QLatin1String("import") &&
                   arg.startsWith(QLatin1String("--word="))) {
            import.word = arg.mid(7);
        } else if (options && command == QLatin1String("import") &&
                   arg == QLatin1String("--accept-damaged")) {
            import.acceptDamaged = true;
        } else if (options && keptCommand && arg == QLatin1String("--words")) {
            kind = Recordings::Words;
        } else if (options && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            // Catches misspelt options and also those of another command, such as check --into
            // DIR, because the branches above test the command too. A lone dash is one character
            // long and becomes an operand.
            std::fprintf(stderr, "%s\n",
                         qUtf8Printable(ToolText::tr("ljudora-clips: unknown option %1").arg(arg)));
            return usage();
        } else {
            operands << arg;
        }
    }

    // Tested once for all the commands, before any of them gets the folder; --into= with nothing
    // after it ends here.
    if (dataFolder.isEmpty()) {
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(ToolText::tr("ljudora-clips: the folder is empty: name one")));
        return 2;
    }
    if (command == QLatin1String("import")) {
        if (operands.isEmpty())
            return usage();
        // With two files, both would be meant for the same key.
        if (!import.key.isEmpty() && operands.size() != 1) {
            std::fprintf(stderr, "%s\n",
                         qUtf8Printable(ToolText::tr("ljudora-clips: --key names the key of one "
                                                     "file: give one file")));
            return 2;
        }
        // --key and --word each say what the one file becomes, so they exclude each other.
        if (!import.word.isEmpty() && (operands.size() != 1 || !import.key.isEmpty())) {
            std::fprintf(stderr, "%s\n",
                         qUtf8Printable(ToolText::tr("ljudora-clips: --word takes the recording "
                                                     "of one word: give one file, and no --key")));
            return 2;
        }
        return importRecordings(operands, import);
    }
    if (command == QLatin1String("check")) {
        if (operands.size() > 1)
            return usage();
        // check has its folder as an operand instead of --into. The second argument tells a folder
        // named by the user from the default one, which come in through the same parameter.
        return checkClipFolders(operands.isEmpty() ? dataFolder : operands.first(),
                                !operands.isEmpty());
    }
    // history and forget may come without keys, so their operands are passed on uncounted; restore
    // and reset need at least one.
    if (command == QLatin1String("history"))
        return listHistory(operands, dataFolder, kind);
    if (command == QLatin1String("restore")) {
        // A key and perhaps the number of an earlier recording, which is passed on as text.
        if (operands.isEmpty() || operands.size() > 2)
            return usage();
        return restoreVersion(operands, dataFolder, kind);
    }
    if (command == QLatin1String("reset")) {
        if (operands.isEmpty())
            return usage();
        return resetKeys(operands, dataFolder, kind);
    }
    if (command == QLatin1String("forget"))
        return forgetHistory(operands, dataFolder, kind);
    // The name is judged last, so an unknown command followed by an unknown option is reported for
    // the option.
    std::fprintf(stderr, "%s\n",
                 qUtf8Printable(ToolText::tr("ljudora-clips: unknown command %1").arg(command)));
    return usage();
}
