// The shipped clip set: every key is there, decodes, and is made the same way.

#include "ClipFolder.h"
#include "fixtures/AudioFixtures.h"
#include "fixtures/ClipDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace ljudora;

namespace {

QString clipFolder()
{
    return ClipFolder::installedDataFolder() + QStringLiteral("/bokst\u00e4ver");
}

QStringList letterKeys()
{
    QStringList keys;
    for (char c = 'a'; c <= 'z'; ++c)
        keys << QString(QChar(c));
    keys << QStringLiteral("å") << QStringLiteral("ä") << QStringLiteral("ö");
    return keys;
}

QStringList pauseKeys()
{
    return {"ms", ".", ",", "!", "?", ":", ";", "-"};
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first MPEG audio frame header: sample rate and whether it is mono.
struct FrameHeader
{
    int rate = 0;
    bool mono = false;
};
FrameHeader firstFrame(const QByteArray& mp3)
{
    for (qsizetype i = 0; i + 4 < mp3.size(); ++i) {
        const auto b1 = static_cast<unsigned char>(mp3[i + 1]);
        if (static_cast<unsigned char>(mp3[i]) != 0xff || (b1 & 0xe0) != 0xe0)
            continue;
        const int version = (b1 >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        const int index = (static_cast<unsigned char>(mp3[i + 2]) >> 2) & 3;
        static const int mpeg1[] = {44100, 48000, 32000, 0};
        const int base = mpeg1[index];
        const int rate = version == 3 ? base : version == 2 ? base / 2 : base / 4;
        return {rate, ((static_cast<unsigned char>(mp3[i + 3]) >> 6) & 3) == 3};
    }
    return {};
}

double peak(const std::vector<float>& s)
{
    double p = 0;
    for (float v : s)
        p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

} // namespace

class ClipSetTest : public QObject
{
    Q_OBJECT

private slots:
    void everyKeyHasAClipInOneFormatWithItsLameTag_data()
    {
        QTest::addColumn<QString>("key");
        QStringList keys = letterKeys();
        for (const QString& k : letterKeys())
            keys << k.toUpper();
        for (char d = '0'; d <= '9'; ++d)
            keys << QString(QChar(d));
        keys << pauseKeys();
        for (const QString& k : keys)
            QTest::newRow(qPrintable(k)) << k;
    }

    void everyKeyHasAClipInOneFormatWithItsLameTag()
    {
        QFETCH(QString, key);
        const QByteArray mp3 = fileBytes(clipFolder() + '/' + key + ".mp3");
        QVERIFY(!mp3.isEmpty());
        const FrameHeader header = firstFrame(mp3);
        QCOMPARE(header.rate, 44100);
        QVERIFY(header.mono);
        // The Info frame with the LAME extension carries the delay and padding to trim.
        QVERIFY(mp3.left(1024).contains("Info") || mp3.left(1024).contains("Xing"));
        QVERIFY(mp3.left(1024).contains("LAME"));
        QVERIFY(!test::decodeShippedClip(key).empty());
    }

    void upperCaseSoundsLikeLowerCase()
    {
        for (const QString& key : letterKeys())
            QCOMPARE(fileBytes(clipFolder() + '/' + key.toUpper() + ".mp3"),
                     fileBytes(clipFolder() + '/' + key + ".mp3"));
    }

    void soundsAreTrimmedAndEquallyLoud()
    {
        const double silence = std::pow(10.0, -40 / 20.0);
        const size_t tenMs = 441;
        for (const QString& key : letterKeys() + QStringList{"0", "5", "9"}) {
            const std::vector<float> s = test::decodeShippedClip(key);
            size_t lead = 0, trail = 0;
            while (lead < s.size() && std::fabs(s[lead]) < silence)
                ++lead;
            while (trail < s.size() && std::fabs(s[s.size() - 1 - trail]) < silence)
                ++trail;
            QVERIFY2(lead <= tenMs && trail <= tenMs,
                     qPrintable(
                         QString("%1: %2 / %3 samples of silence").arg(key).arg(lead).arg(trail)));
            const double dB = 20 * std::log10(peak(s));
            QVERIFY2(dB > -4.5 && dB < -1.5,
                     qPrintable(QString("%1 peaks at %2 dB").arg(key).arg(dB)));
            QVERIFY2(s.size() > 44100 / 10 && s.size() < 44100 * 2,
                     qPrintable(QString("%1 lasts %2 samples").arg(key).arg(s.size())));
        }
    }

    void pausesAreSilentAndOfTheirLength()
    {
        for (const QString& key : pauseKeys()) {
            const std::vector<float> s = test::decodeShippedClip(key);
            const double seconds = s.size() / 44100.0;
            QVERIFY(peak(s) < 0.001);
            if (key == "ms")
                QVERIFY(std::fabs(seconds - 0.2) < 0.005);
            else
                QVERIFY(seconds > 0.05 && seconds < 0.2);
        }
    }

    void theSameTableMakesTheSameFiles()
    {
        QTemporaryDir again;
        QProcess make;
        make.start("bash", {QStringLiteral(LJUDORA_SOURCE_DIR "/tools/make-clips"),
                            QStringLiteral(LJUDORA_SOURCE_DIR "/tools/letter-sounds.tsv"),
                            again.path() + "/b"});
        QVERIFY(make.waitForFinished(120000));
        QCOMPARE(make.exitCode(), 0);
        const QStringList shipped = QDir(clipFolder()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(QDir(again.path() + "/b").entryList(QDir::Files, QDir::Name), shipped);
        for (const QString& name : shipped)
            QVERIFY2(fileBytes(again.path() + "/b/" + name) == fileBytes(clipFolder() + '/' + name),
                     qPrintable(name));
    }

    // The render tool, end to end: keys per pass, the paper, and a file that holds exactly
    // the clips back to back.
    void renderToolSoundsOutTextsIntoAWavFile()
    {
        QTemporaryDir tmp;
        const QString wav = tmp.path() + "/out.wav";
        QProcess render;
        render.setWorkingDirectory(tmp.path()); // no clips here: the shipped set is used
        render.start(QStringLiteral(LJUDORA_RENDER), {"--out", wav, "hello world", "back"});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(render.readAllStandardOutput()).split('\n');
        QCOMPARE(lines.mid(0, 3),
                 (QStringList{"h e l o ms w o r l d", "b a k", "hello worldback"}));

        size_t expected = 0;
        for (const QString& key :
             QStringList{"h", "e", "l", "o", "ms", "w", "o", "r", "l", "d", "b", "a", "k"})
            expected += test::decodeShippedClip(key).size();
        const test::Pcm pcm = test::readWav(wav);
        QCOMPARE(pcm.rate, 44100);
        QCOMPARE(pcm.channels, 2);
        QCOMPARE(pcm.frames(), expected);
    }
};

QTEST_GUILESS_MAIN(ClipSetTest)
#include "tst_clipset.moc"
