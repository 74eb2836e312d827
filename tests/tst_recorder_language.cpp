// The recorder window speaks one language: Swedish under a Swedish setting, English under C
// and English ones. Run once for each setting (CTest entries of their own): every text a
// teacher or a screen reader meets is gathered, and none may hold a word that only the other
// language's texts have.

#include "KeyButton.h"
#include "KeyGrid.h"
#include "Recorder.h"
#include "RecorderWindow.h"
#include "UiLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace ljudora;

namespace {

QSet<QString> wordsOf(const QString& text)
{
    QSet<QString> words;
    static const QRegularExpression word(QStringLiteral("[\\p{L}']{3,}"));
    for (auto it = word.globalMatch(text); it.hasNext();)
        words.insert(it.next().captured().toLower());
    return words;
}

// The words only the sources (English) have, and those only the translations (Swedish) have.
std::pair<QSet<QString>, QSet<QString>> languageWords(const QString& catalogue)
{
    QFile file(catalogue);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(catalogue));
    QDomDocument doc;
    doc.setContent(&file);
    QSet<QString> english, swedish;
    const QDomNodeList messages = doc.elementsByTagName(QStringLiteral("message"));
    for (int i = 0; i < messages.size(); ++i) {
        const QDomElement m = messages.at(i).toElement();
        english += wordsOf(m.firstChildElement(QStringLiteral("source")).text());
        swedish += wordsOf(m.firstChildElement(QStringLiteral("translation")).text());
    }
    const QSet<QString> both = english & swedish;
    return {english - both, swedish - both};
}

} // namespace

class RecorderLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void everyTextIsInOneLanguage()
    {
        const bool swedish = qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("sv"));
        QCOMPARE(uiLanguage(), swedish ? QStringLiteral("sv") : QStringLiteral("en"));
        const auto [englishWords, swedishWords] =
            languageWords(QStringLiteral(LJUDORA_SOURCE_DIR) +
                          QStringLiteral("/src/ljudora-egna-ljud/egna-ljud_sv.ts"));
        const QSet<QString>& foreign = swedish ? englishWords : swedishWords;
        QVERIFY(foreign.size() > 50);

        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        // An own recording that does not play, and a capital's own: their words too.
        QVERIFY(QDir().mkpath(ClipFolder::userClipFolder()));
        for (const char* name : {"/n.mp3", "/N.mp3"}) {
            QFile damaged(ClipFolder::userClipFolder() + QLatin1String(name));
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(QByteArray(3000, 'x'));
        }
        Recorder recorder{RecorderOptions{ClipFolder::userClipFolder(), ClipFolder(),
                                          OutputTarget::offline(), OutputTarget::offline()}};
        RecorderWindow window(recorder);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStringList texts;
        auto gather = [&] {
            texts << window.windowTitle() << recorder.message();
            for (QWidget* w : window.findChildren<QWidget*>()) {
                texts << w->accessibleName() << w->accessibleDescription() << w->toolTip();
                if (auto* b = qobject_cast<QAbstractButton*>(w))
                    texts << b->text();
                if (auto* l = qobject_cast<QLabel*>(w))
                    texts << l->text();
                if (auto* k = qobject_cast<KeyButton*>(w))
                    texts << k->sourceText();
            }
        };
        gather();
        // A few things a teacher does, each with its own words. (Not a take: processing runs on
        // Qt's thread pool, whose hand-over ThreadSanitizer cannot see once a thread waits.)
        recorder.chooseKey(QStringLiteral("n"));
        gather();
        recorder.play(); // does not play: said so
        QVERIFY(!recorder.message().isEmpty());
        gather();
        recorder.resetKey(); // both n and N put away
        QVERIFY(!recorder.message().isEmpty());
        gather();
        recorder.chooseKey(QStringLiteral("ms"));
        gather();

        QStringList wrong;
        int words = 0;
        for (const QString& text : std::as_const(texts)) {
            const QSet<QString> found = wordsOf(text);
            words += found.size();
            if (found.intersects(foreign))
                wrong << text + QStringLiteral("  [") +
                             QStringList((found & foreign).values()).join(' ') + ']';
        }
        wrong.removeDuplicates();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
        QVERIFY(words > 300);
        qInfo("%lld texts, %d words, none of the other language", qlonglong(texts.size()), words);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installUiTranslation(app);
    RecorderLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recorder_language.moc"
