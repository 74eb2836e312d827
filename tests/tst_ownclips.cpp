// The teacher's own recordings: which file is heard for a key (working directory, the user's
// folder, the shipped set; a capital takes its small letter in the same folder), a new
// recording heard at once, and a pass over long clips that only queues. Everything on the real
// decoder, the real folders (under a temporary XDG_DATA_HOME) and an offline render.

#include "ClipPlayer.h"
#include "TalkPass.h"
#include "fixtures/ClipDir.h"

#include <QProcess>
#include <QTest>
#include <QThread>
#include <linux/capability.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace ljudora;
using namespace ljudora::test;

namespace {

const QString folderName = QStringLiteral("bokst\u00e4ver");

// A working directory and a data home of their own, for as long as the test runs.
class Folders
{
public:
    Folders() : before_(QDir::currentPath()), beforeData_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_.path()));
        QDir::setCurrent(work_.path());
    }
    ~Folders()
    {
        for (const QString& path : locked_)
            ::chmod(QFile::encodeName(path), 0755);
        QDir::setCurrent(before_);
        qputenv("XDG_DATA_HOME", beforeData_);
    }

    // "cwd", "own" or "shipped": the folder that holds "bokstäver".
    QString base(const QString& where) const
    {
        if (where == QLatin1String("cwd"))
            return work_.path();
        if (where == QLatin1String("own"))
            return dataHome_.path() + QStringLiteral("/ljudora");
        return ClipFolder::installedDataFolder();
    }
    QString file(const QString& where, const QString& key) const
    {
        return base(where) + '/' + folderName + '/' + key + QStringLiteral(".mp3");
    }

    // A clip of its own for each folder and key: its own pitch and length, so the samples
    // heard say which file was played.
    void add(const QString& where, const QString& key)
    {
        QDir().mkpath(base(where) + '/' + folderName);
        const size_t frames = 2000 + 37 * (qHash(where + key) % 100);
        writeMp3(file(where, key), sine(200 + qHash(key + where) % 700, 0, frames, 44100, 1));
    }
    // A link in the user's folder to a good clip outside it.
    void addLink(const QString& key)
    {
        QDir().mkpath(base("own") + '/' + folderName);
        const QString outside = dataHome_.path() + QStringLiteral("/outside.mp3");
        writeMp3(outside, sine(440, 0, 3000, 44100, 1));
        QFile::link(outside, file("own", key));
    }

    // A file in the user's folder that is no MP3 at all.
    void addBroken(const QString& key)
    {
        QDir().mkpath(base("own") + '/' + folderName);
        QFile f(file("own", key));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'x'));
    }
    // Made unreadable (a file made first); readable again when the folders go.
    void lock(const QString& path)
    {
        if (!QFileInfo::exists(path))
            add("own", QFileInfo(path).completeBaseName());
        QVERIFY(::chmod(QFile::encodeName(path), 0) == 0);
        locked_ << path;
    }

    // The samples of one file as the player decodes it.
    std::vector<float> decoded(const QString& where, const QString& key) const
    {
        return decodeClip(ClipFolder(base(where)), key);
    }

private:
    QTemporaryDir work_;
    QTemporaryDir dataHome_;
    QString before_;
    QByteArray beforeData_;
    QStringList locked_;
};

// While this lives, file permissions hold for this process even as root: the capabilities that
// override them are out of effect (and back afterwards).
class FilePermissionsCount
{
public:
    FilePermissionsCount()
    {
        if (::geteuid() != 0) {
            active_ = true;
            return;
        }
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        lowered[0].effective &= ~mask;
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
        lowered_ = active_;
    }
    ~FilePermissionsCount()
    {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    FilePermissionsCount(const FilePermissionsCount&) = delete;
    FilePermissionsCount& operator=(const FilePermissionsCount&) = delete;
    bool active() const { return active_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool active_ = false;
    bool lowered_ = false;
};

// Runs each text through the talk pass on an offline player and renders what is heard.
struct Reader
{
    ClipPlayer player{PlayerSettings{}, OutputTarget::offline()};
    PlainTalkState state;
    PlainTextBox box;
    TalkPass pass{state.cells(), box, player};

    std::vector<float> read(const QString& text)
    {
        box.setText(toReaderText(text));
        pass.run();
        return renderUntilIdle(player.queue());
    }
};

std::vector<float> scaled(std::vector<float> samples, float gain)
{
    for (float& s : samples)
        s *= gain;
    return samples;
}

void writeAtomically(const QString& path, const std::function<void(const QString&)>& write)
{
    const QString temporary = path + QStringLiteral(".tmp");
    write(temporary);
    QVERIFY(::rename(QFile::encodeName(temporary), QFile::encodeName(path)) == 0);
}

} // namespace

class OwnClipsTest : public QObject
{
    Q_OBJECT

private slots:
    void eachKeyIsHeardFromTheFirstFolderThatHasIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("files"); // "where:key" made before the pass
        QTest::addColumn<QStringList>("heard"); // "where:key" expected, in order
        QTest::addColumn<QString>("statusEnd"); // how the status line ends, or ""

        QTest::newRow("one own letter, the rest shipped")
            << "bad" << QStringList{"own:a"} << QStringList{"shipped:b", "own:a", "shipped:d"}
            << "";
        QTest::newRow("capital takes the own small letter before the shipped capital")
            << "A" << QStringList{"own:a"} << QStringList{"own:a"} << "";
        QTest::newRow("own capital wins over own small letter")
            << "A" << QStringList{"own:a", "own:A"} << QStringList{"own:A"} << "";
        QTest::newRow("Å takes å, å itself too")
            << "Åå" << QStringList{"own:å"} << QStringList{"own:å", "own:å"} << "";
        QTest::newRow("working directory first, per file")
            << "ab" << QStringList{"cwd:a", "own:a", "own:b"} << QStringList{"cwd:a", "own:b"}
            << "";
        QTest::newRow("capital rule inside the working directory before the own folder")
            << "A" << QStringList{"cwd:a", "own:A"} << QStringList{"cwd:a"} << "";
        QTest::newRow("empty folders fall through to the shipped set")
            << "b" << QStringList{"cwd:", "own:"} << QStringList{"shipped:b"} << "";
        QTest::newRow("own pause for the blank")
            << "a b" << QStringList{"own:ms"} << QStringList{"shipped:a", "own:ms", "shipped:b"}
            << "";
        QTest::newRow("a key nobody recorded is skipped and named")
            << "a©b" << QStringList{} << QStringList{"shipped:a", "shipped:b"}
            << "Inget ljud för ©";
        // An own recording that cannot be played gives way to the next folder's file.
        QTest::newRow("an own link is refused and the shipped sound heard")
            << "a" << QStringList{"link:a"} << QStringList{"shipped:a"}
            << "Egen inspelning av a går inte att spela, Ljudoras eget ljud används";
        QTest::newRow("a broken own recording gives way to the shipped one")
            << "ab" << QStringList{"own:a", "broken:b"} << QStringList{"own:a", "shipped:b"}
            << "Egen inspelning av b går inte att spela, Ljudoras eget ljud används";
        QTest::newRow("a broken own recording of a key that ships none is skipped")
            << "a©" << QStringList{"broken:©"} << QStringList{"shipped:a"} << "Inget ljud för ©";
        QTest::newRow("an own recording that cannot be read gives way")
            << "ab" << QStringList{"own:a", "locked:b"} << QStringList{"own:a", "shipped:b"}
            << "Egen inspelning av b går inte att spela, Ljudoras eget ljud används";
        QTest::newRow("an own folder that cannot be read gives way for every key")
            << "ab" << QStringList{"own:a", "lockedfolder:"}
            << QStringList{"shipped:a", "shipped:b"}
            << "Egna inspelningar går inte att läsa, Ljudoras eget ljud används";
    }

    void eachKeyIsHeardFromTheFirstFolderThatHasIt()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, files);
        QFETCH(QStringList, heard);
        QFETCH(QString, statusEnd);

        Folders folders;
        std::optional<FilePermissionsCount> locked;
        if (files.join(' ').contains("locked")) {
            locked.emplace();
            if (!locked->active())
                QSKIP("file permissions do not deny anything here");
        }
        for (const QString& f : files) {
            const QString where = f.section(':', 0, 0);
            const QString key = f.section(':', 1);
            if (where == QLatin1String("link"))
                folders.addLink(key);
            else if (where == QLatin1String("broken"))
                folders.addBroken(key);
            else if (where == QLatin1String("locked"))
                folders.lock(folders.file("own", key));
            else if (where == QLatin1String("lockedfolder"))
                folders.lock(folders.base("own") + '/' + folderName);
            else if (key.isEmpty())
                QDir().mkpath(folders.base(where) + '/' + folderName);
            else
                folders.add(where, key);
        }
        std::vector<float> expected;
        for (const QString& h : heard) {
            const auto clip = folders.decoded(h.section(':', 0, 0), h.section(':', 1));
            expected.insert(expected.end(), clip.begin(), clip.end());
        }

        Reader reader; // made after the folders: it reads XDG_DATA_HOME when made
        const std::vector<float> rendered = reader.read(text);
        QCOMPARE(rendered.size(), expected.size());
        QVERIFY(rendered == scaled(expected, reader.player.settings().leftGain()));
        if (!statusEnd.isEmpty())
            QVERIFY2(reader.player.status().text().endsWith(statusEnd),
                     qPrintable(reader.player.status().text()));
    }

    void theUserFolderFollowsXdgDataHome_data()
    {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("expected"); // below HOME when it starts with "~"
        QTest::newRow("set") << QByteArray("/srv/teacher/data") << "/srv/teacher/data/ljudora";
        QTest::newRow("unset") << QByteArray() << "~/.local/share/ljudora";
        QTest::newRow("relative is ignored") << QByteArray("data") << "~/.local/share/ljudora";
    }

    void theUserFolderFollowsXdgDataHome()
    {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, expected);
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        if (xdg.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", xdg);
        expected.replace(QLatin1String("~"), QDir::homePath());
        QCOMPARE(ClipFolder::userDataFolder(), expected);
        QCOMPARE(ClipFolder::userClipFolder(), expected + '/' + folderName);
        qputenv("XDG_DATA_HOME", before);
    }

    // A teacher records again while the window is open: the next pass plays the new take,
    // whether it was renamed into place or written over the old file; an unchanged file is
    // the same item, not decoded again.
    void aNewRecordingIsHeardAtTheNextPass()
    {
        Folders folders;
        folders.add("own", "a");
        Reader reader;
        const float gain = reader.player.settings().leftGain();
        QVERIFY(reader.read("a") == scaled(folders.decoded("own", "a"), gain));
        const MediaItemPtr first = reader.player.newMedia(TalkPass::clipPath(u"a"));
        QCOMPARE(reader.player.newMedia(TalkPass::clipPath(u"a")), first);

        const QString file = folders.file("own", "a");
        writeAtomically(file,
                        [](const QString& path) { writeMp3(path, sine(660, 0, 4321, 44100, 1)); });
        const auto renamed = folders.decoded("own", "a");
        QCOMPARE(renamed.size(), size_t(4321));
        QVERIFY(reader.read("a") == scaled(renamed, gain));

        // Written over in place, same length: only the content and the time differ.
        writeMp3(file, sine(990, 0, 4321, 44100, 1));
        const auto rewritten = folders.decoded("own", "a");
        QVERIFY(rewritten != renamed);
        QVERIFY(reader.read("a") == scaled(rewritten, gain));

        // Deleted: back to the shipped sound.
        QVERIFY(QFile::remove(file));
        QVERIFY(reader.read("a") == scaled(folders.decoded("shipped", "a"), gain));

        // The first recording of a letter, in a user folder that did not exist before.
        folders.add("own", "b");
        QVERIFY(reader.read("b") == scaled(folders.decoded("own", "b"), gain));
    }

    // Sixteen own clips of 29 s each: the pass only queues (it is back before the decoder is
    // through), and what is heard is every clip whole, back to back, even when the output
    // asks for sound faster than the decoder delivers it.
    void aPassOverLongClipsOnlyQueuesAndNothingIsCut()
    {
        Folders folders;
        QDir().mkpath(folders.base("own") + '/' + folderName);
        const QString keys = QStringLiteral("abdefghijlmnoprs"); // no c-k pair, no doubles
        const Pcm long29 = sine(330, 0, 29 * 44100, 44100, 2);
        writeMp3(folders.file("own", "a"), long29, 320);
        QVERIFY(QFileInfo(folders.file("own", "a")).size() > 1'000'000);
        for (const QChar key : keys.mid(1))
            QVERIFY(QFile::copy(folders.file("own", "a"), folders.file("own", key)));
        const std::vector<float> decodedA = folders.decoded("own", "a");
        const size_t length = decodedA.size();

        Reader reader;
        reader.box.setText(toReaderText(keys));
        reader.pass.run();
        QCOMPARE(reader.player.queue().size(), size_t(16));
        const PlaybackStatus right = reader.player.status();
        QVERIFY2(right.totalFrames < static_cast<long long>(16 * length),
                 "the pass waited for the decoder");

        // Render as a sound card would: never waiting, silence while a clip is not ready.
        const float gain = reader.player.settings().leftGain();
        const auto expected = scaled(decodedA, gain);
        std::vector<float> heard;
        heard.reserve(16 * length);
        std::vector<float> buffer(512 * outputChannels);
        int waits = 0;
        for (;;) {
            const auto r = reader.player.queue().render(buffer.data(), 512);
            for (size_t i = 0; i < r.frames; ++i)
                heard.push_back(buffer[i * outputChannels]);
            if (!r.stillActive)
                break;
            if (r.waitingForClip) {
                ++waits;
                QThread::usleep(500);
            }
        }
        qInfo("render waited %d times for a clip still decoding", waits);
        QCOMPARE(heard.size(), 16 * length);
        for (size_t k = 0; k < 16; ++k)
            QVERIFY2(std::equal(expected.begin(), expected.end(), heard.begin() + k * length),
                     qPrintable(QStringLiteral("clip %1 differs").arg(k)));
        QCOMPARE(reader.player.status().totalFrames, static_cast<long long>(16 * length));
    }

    // The render tool looks up clips as the window does; --clips names the one folder.
    void theRenderToolResolvesTheSameWay()
    {
        Folders folders;
        folders.add("own", "a");
        QTemporaryDir out;
        const auto frames = [&](const QStringList& arguments, int exitCode = 0) {
            QProcess render;
            render.start(QStringLiteral(LJUDORA_RENDER),
                         QStringList{"--out", out.path() + "/x.wav"} + arguments);
            if (!render.waitForFinished(60000) || render.exitCode() != exitCode)
                return size_t(0);
            return readWav(out.path() + "/x.wav").frames();
        };
        const size_t shippedB = folders.decoded("shipped", "b").size();
        const size_t ownA = folders.decoded("own", "a").size();
        QCOMPARE(frames({"bA"}), shippedB + ownA);

        // --clips DIR: only DIR, with the capital rule; nothing from the own folder.
        ClipDir given;
        given.addTone("a", 500, 3001);
        QCOMPARE(frames({"--clips", given.base(), "A"}), size_t(3001));
        QCOMPARE(frames({"--clips", given.base(), "ab"}, 3), size_t(3001)); // b skipped
    }
};

QTEST_GUILESS_MAIN(OwnClipsTest)
#include "tst_ownclips.moc"
