// Whatever is typed or pasted: no crash, no hang, the paper holds exactly what the box held,
// and nothing outside the clip folder is opened (watched with inotify).

#include "Form1.h"
#include "Label.h"
#include "support/ShowActive.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <sys/inotify.h>
#include <unistd.h>

using namespace ljudora;
using ljudora::test::showActive;

namespace {

// Names opened directly inside one folder, as inotify reports them.
class OpenWatch
{
public:
    // IN_NONBLOCK makes read() fail once the queue is empty, which is what ends the loop in
    // opened() instead of blocking the test.
    explicit OpenWatch(const QString& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN))
    {
    }
    ~OpenWatch() { ::close(fd_); }
    bool ok() const { return fd_ >= 0 && watch_ >= 0; }

    // Drains the queue, so a second call gives only later opens. The watch is not recursive:
    // opening the clip folder gives its name, opening a clip inside it gives nothing.
    QStringList opened()
    {
        QStringList names;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                // An event on the watched folder itself carries no name (len 0) and is listed as
                // ".".
                names << (e->len ? QFile::decodeName(e->name) : QStringLiteral("."));
                // len includes the name's NUL padding, so a 16-byte header with len 16 puts the
                // next event 32 bytes on.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return names;
    }

private:
    // Must stay declared before watch_: members are initialised in this order, and the watch is
    // added through this descriptor.
    int fd_;
    int watch_;
};
} // namespace

class BadInputTest : public QObject
{
    Q_OBJECT

    QTemporaryDir work_;
    QString before_;

private slots:
    void initTestCase()
    {
        // The working directory holds a clip folder and things a path trick might reach.
        before_ = QDir::currentPath();
        QDir work(work_.path());
        QVERIFY(work.mkdir(QStringLiteral("bokst\u00e4ver")));
        const QString shipped = ClipFolder::installedDataFolder() + "/bokst\u00e4ver/";
        for (const QString& name : QDir(shipped).entryList(QDir::Files))
            QVERIFY(QFile::copy(shipped + name, work.filePath("bokst\u00e4ver/" + name)));
        // Empty bait beside the clip folder, not in it; an open of any of these during a row shows
        // up by name.
        for (const char* name : {"secret.mp3", "a.mp3", ".mp3", "passwd"}) {
            QFile f(work.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir::setCurrent(work_.path()));
    }
    // Leaves the temporary folder before work_ is destroyed and removes it.
    void cleanupTestCase() { QDir::setCurrent(before_); }

    void anythingPastedIsReadOntoThePaperAsItWas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("emoji") << QString::fromUtf8("hej 😀🙂 👩‍👩‍👧");
        QTest::newRow("combining marks") << QString::fromUtf8("e\u0301e\u0301\u0301 a\u0308");
        QTest::newRow("right to left") << QString::fromUtf8("שלום عربى abc");
        // The NUL is added as a QChar because a string literal would end there.
        QTest::newRow("controls and NUL") << QString("a") + QChar(0) + "b\tc" + QChar(0x7f) + "d";
        QTest::newRow("path syntax")
            << QStringLiteral("/ \\ . .. : * ? ..\\..\\secret \\\\ /etc/passwd");
        QTest::newRow("blanks around") << QStringLiteral("   sol   ");
        // The x keeps the high and low surrogate from joining into a valid pair.
        QTest::newRow("lone surrogates") << QString(QChar(0xd800)) + "x" + QChar(0xdc00);
        QString longText;
        // The pattern has 12 characters, so i % 12 never reaches its terminator.
        for (int i = 0; i < 100000; ++i)
            longText.append(QChar(u"abc kdef/\\.."[i % 12]));
        QTest::newRow("100,000 characters") << longText;
    }

    void anythingPastedIsReadOntoThePaperAsItWas()
    {
        QFETCH(QString, text);
        // Set before the form exists, so opens during its construction count too.
        OpenWatch watch(work_.path());
        QVERIFY(watch.ok());
        Form1 form(Form1Options::withOutput(OutputTarget::offline()));
        QVERIFY(showActive(form));

        QGuiApplication::clipboard()->setText(text);
        form.Text1->setFocus();
        QTest::keyClick(form.Text1, Qt::Key_V, Qt::ControlModifier);
        // The checks compare with this, not with text, so a row allows for a box that alters or
        // shortens a paste.
        const QString held = form.Text1->text();
        QVERIFY(!held.isEmpty());
        QTest::keyClick(form.Text1, Qt::Key_Return);

        QCOMPARE(form.Label5->caption(), held);
        // Counted in UTF-16 units plus one: nine held characters give "10", and an emoji outside
        // the BMP adds two.
        QCOMPARE(form.Label1->caption(), QString::number(held.size() + 1));
        QCOMPARE(form.Label2->caption(), QStringLiteral("1"));
        QCOMPARE(form.Label4->caption(), QStringLiteral("0"));
        QCOMPARE(form.Text1->text(), QString());
        // The working directory itself is the base clips are resolved against.
        const QStringList allowed{QStringLiteral("."), QStringLiteral("bokst\u00e4ver")};
        for (const QString& name : watch.opened())
            QVERIFY2(allowed.contains(name), qPrintable(name));
    }
};

QTEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
