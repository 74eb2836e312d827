// Ten thousand passes of random words with random clears through the window (offscreen) and
// the real player: paper and playlist as expected at the end, memory flat. Run in the
// sanitizer build too, where LeakSanitizer checks that nothing leaked.

#include "Form1.h"
#include "Label.h"
#include "support/ReadingRules.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace ljudora;

namespace {
long long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void tenThousandPassesWithClears()
    {
        Form1 form(Form1Options::withOutput(OutputTarget::offline()));
        form.show();
        QRandomGenerator random(20261218);
        const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzåäö ckCK0.");
        QString paper;
        qsizetype queued = 0;
        long long rssAt1000 = 0;
        std::vector<float> buffer(4096 * 2);

        for (int pass = 0; pass < 10000; ++pass) {
            QString word;
            const int length = random.bounded(1, 12);
            for (int i = 0; i < length; ++i)
                word.append(alphabet.at(random.bounded(alphabet.size())));
            form.Text1->setText(word);
            form.play->click();
            paper += word;
            queued += test::readingKeys(word).size();

            if (random.bounded(20) == 0) {
                form.Command1->click();
                paper.clear();
                queued = 0;
            }
            if (pass % 50 == 0) { // let the player move on, as it would in real time
                form.player().queue().render(buffer.data(), 4096);
                QCoreApplication::processEvents();
            }
            if (pass == 1000)
                rssAt1000 = residentKb();
        }
        QCOMPARE(form.Label5->caption(), paper);
        QCOMPARE(static_cast<qsizetype>(form.player().queue().size()), queued);
        QCOMPARE(form.Label2->caption(), QStringLiteral("1"));
        QCOMPARE(form.Label4->caption(), QStringLiteral("0"));
        const long long rssAtEnd = residentKb();
        qInfo("RSS after 1,000 passes: %lld kB, after 10,000: %lld kB", rssAt1000, rssAtEnd);
// AddressSanitizer's quarantine holds freed memory (LeakSanitizer checks instead), and
// ThreadSanitizer takes about 40 MB of its own at a moment it chooses (1 run in 12 here).
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // Decoded clips are shared, so queued items cost a pointer each: a leak per pass
        // would show as megabytes here.
        QVERIFY(rssAtEnd - rssAt1000 < 20 * 1024);
#endif
    }
};

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
