// The teacher's settings: where they are read from, how an open reading window follows them,
// and what each does to the window (size, paper font, word gaps). The test environment pins
// DejaVu Sans and Andika; XDG_CONFIG_HOME and XDG_CONFIG_DIRS are the test's own.

#include "Form1.h"
#include "Label.h"
#include "SettingsFollower.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "SettingsWatch.h"
#include "support/ShowActive.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace ljudora;

namespace {

// Drives the teacher's settings from config file to screen. Values get into the files through
// `write`, `SettingsStore::save` or clicks on a `SettingsPage`; they come back through a fresh
// `SettingsStore`, a `SettingsWatch` or a reading window in its own process. What settings do to a
// window is tested apart from the files, by calling `Form1` setters or `SettingsFollower::apply`
// and then measuring geometry, fonts and grabbed pixels of the paper. The tests share the config
// folders and `XDG_CONFIG_DIRS`, so `cleanup` has to put both back after each one. The limit here
// holds for the watch and for the real window alike.
constexpr int liveLimitMs = 1000;

QString userFile()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + "/ljudora/ljudora.conf";
}

// Takes one folder, not a colon-separated list; `schoolDirs_` is used as such a single folder
// throughout.
QString schoolFile(const QString& folder)
{
    return folder + "/ljudora/ljudora.conf";
}

void write(const QString& file, const QString& text)
{
    // Opening a file for writing does not create its folders, and `cleanup` has removed them after
    // the test before.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    // A failure here marks the test as failed but returns from this helper only; the caller runs
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Callers pass bare `key=value` lines. The file is replaced as a whole, so keys from an
    // earlier call are gone, and it is closed, with its text written out, when `f` goes out of
    // scope.
    f.write(("[General]\n" + text).toUtf8());
}

std::unique_ptr<Form1> offlineWindow()
{
    return std::make_unique<Form1>(Form1Options::withOutput(OutputTarget::offline()));
}

void press(Form1& form, const QString& text)
{
    // The box's text is replaced, while the paper adds the word to what it already holds: pressing
    // "sol" and then "hej" leaves "solhej" there.
    form.Text1->setText(text);
    QTest::mouseClick(form.play, Qt::LeftButton);
}

QImage paperPixels(Form1& form)
{
    QApplication::processEvents(); // the paper's repaint is asked for once the pass is over
    return form.Label5->grab().toImage();
}

// Runs of ink-free columns inside the paper's ink at least `width` pixels wide.
int blankRunsAtLeast(const QImage& image, int width)
{
    // One flag per pixel column: a column is ink as soon as one of its pixels is darker than 160
    // on the 0 to 255 lightness scale.
    QList<bool> ink(image.width(), false);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).lightness() < 160)
                ink[x] = true;
    // Both are -1 on a blank image; the loop's `x >= 0` then ends it at once and the result is 0.
    // Starting and stopping at ink leaves the margins out of the count.
    const qsizetype first = ink.indexOf(true), last = ink.lastIndexOf(true);
    int runs = 0, run = 0;
    for (qsizetype x = first; x >= 0 && x <= last; ++x) {
        if (ink[x]) {
            // A run is judged when the next ink column closes it, and since `last` is ink no run
            // stays open. With `width` 3 and the columns ink, blank, blank, blank, ink, blank,
            // ink, the run of 3 counts and the run of 1 does not, so the result is 1. `width` must
            // be at least 1, or neighbouring ink columns would count too.
            runs += run >= width ? 1 : 0;
            run = 0;
        } else {
            ++run;
        }
    }
    return runs;
}

QString accessibleText(QWidget* widget)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    // A widget without a text interface gives an empty string, so a comparison with the expected
    // text fails rather than crashes.
    return a && a->textInterface() ? a->textInterface()->text(0, -1) : QString();
}

} // namespace

// Qt Test runs the private slots: `initTestCase` once, `cleanup` after each test function and
// after each of its data rows. A slot ending in `_data` supplies the rows for the test of the same
// name. `schoolDirs_` keeps the value of `XDG_CONFIG_DIRS` from before any test changed it.
class SettingsTest : public QObject
{
    Q_OBJECT

    QString schoolDirs_;

private slots:
    void initTestCase()
    {
        schoolDirs_ = qEnvironmentVariable("XDG_CONFIG_DIRS");
        // `cleanup` deletes folders recursively, so this must be settled first: when
        // `initTestCase` fails, Qt Test runs no test function and no `cleanup`.
        QVERIFY2(schoolDirs_.contains("ljudora-test"), "run through tools/with-test-env");
        // The pinned fonts hold Andika too: the window's own stays DejaVu Sans.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        // Qt silently puts another font in place of a missing one. `QFontInfo` tells which font is
        // really used, so a missing Andika stops the run here.
        QVERIFY(QFontInfo(QFont(QStringLiteral("Andika"))).family() == QLatin1String("Andika"));
    }

    void cleanup()
    {
        // The folder goes, not just the file: `aChangeIsSeenWithinASecond` needs to start without
        // it.
        QDir(QFileInfo(userFile()).absolutePath()).removeRecursively();
        QDir(schoolDirs_ + "/ljudora").removeRecursively();
        // One test points the variable at a list of folders. Restoring it here works even when
        // that test ends early on a failed check.
        qputenv("XDG_CONFIG_DIRS", schoolDirs_.toUtf8());
    }

    // Each value: the teacher's if it is in range, else the school's, else the default.
    void aValueComesFromTheTeacherTheSchoolOrTheDefault_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("school");
        QTest::addColumn<int>("pause");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("andika");
        QTest::addColumn<bool>("wordStarts");
        QTest::newRow("nothing set") << ""
                                     << "" << 0 << false << 100 << false << false;
        QTest::newRow("the school's only")
            << ""
            << "pauseMs=150\nsayWholeWord=true\nsizePercent=200\npaperFont=andika\n"
               "showWordStarts=true\n"
            << 150 << true << 200 << true << true;
        // Settings are decided one by one. The teacher's explicit `false` wins over the school's
        // `true`, and 150 over 300, while `paperFont`, which the teacher leaves out, is still
        // taken from the school.
        QTest::newRow("the teacher's over the school's")
            << "sizePercent=150\nsayWholeWord=false\n"
            << "sizePercent=300\nsayWholeWord=true\npaperFont=andika\n"
            << 0 << false << 150 << true << false;
        // 250 is refused although it lies between two accepted sizes, so sizes are a fixed set and
        // not a span. 1001 is one past the longest pause, and `yes` does not count as a boolean,
        // so 200, 400 and `true` come from the school. `comic` has no school value behind it and
        // ends at the default.
        QTest::newRow("out of range: the school's instead")
            << "sizePercent=250\npauseMs=1001\npaperFont=comic\nshowWordStarts=yes\n"
            << "sizePercent=200\npauseMs=400\nshowWordStarts=true\n"
            << 400 << false << 200 << false << true;
        // Here both files fail for pause and size: -5 and 5000, `abc` and 0. `sayWholeWord=1` is
        // not taken as `true` either.
        QTest::newRow("out of range everywhere: the default")
            << "pauseMs=-5\nsizePercent=abc\nsayWholeWord=1\n"
            << "pauseMs=5000\nsizePercent=0\npaperFont=\n"
            << 0 << false << 100 << false << false;
        // The upper limit itself is accepted; together with the 1001 above it pins the edge from
        // both sides.
        QTest::newRow("the longest pause") << "pauseMs=1000\n"
                                           << "" << 1000 << false << 100 << false << false;
    }

    void aValueComesFromTheTeacherTheSchoolOrTheDefault()
    {
        QFETCH(QString, own);
        QFETCH(QString, school);
        // An empty column means that no file exists at all, not that an empty one does.
        if (!own.isEmpty())
            write(userFile(), own);
        if (!school.isEmpty())
            write(schoolFile(schoolDirs_), school);
        const TeacherSettings s = SettingsStore().load();
        QTEST(s.pauseMs, "pause");
        QTEST(s.sayWholeWord, "wholeWord");
        QTEST(s.sizePercent, "size");
        QTEST(s.paperFont == TeacherSettings::PaperFont::Andika, "andika");
        QTEST(s.showWordStarts, "wordStarts");
    }

    // $XDG_CONFIG_DIRS is a list: the first folder that has the file is the school's.
    void theFirstSystemFolderWithTheFileIsUsed()
    {
        QTemporaryDir other;
        // The first entry has no such file and the second is a relative path, so `other` is the
        // first folder that counts, and 300 is expected rather than the 150 in the last one. The
        // variable must be set before the store is made and loads.
        qputenv("XDG_CONFIG_DIRS",
                (schoolDirs_ + "/nothing-here:relative/ignored:" + other.path() + ":" + schoolDirs_)
                    .toUtf8());
        write(schoolFile(other.path()), "sizePercent=300\n");
        write(schoolFile(schoolDirs_), "sizePercent=150\npauseMs=150\n");
        const TeacherSettings s = SettingsStore().load();
        QCOMPARE(s.sizePercent, 300);
        QCOMPARE(s.pauseMs, 0); // the later file is not read at all
    }

    // Saved by the teacher's page, seen by a watch over folders that did not exist yet.
    void aChangeIsSeenWithinASecond_data()
    {
        QTest::addColumn<bool>("school");
        QTest::newRow("the teacher's file") << false;
        QTest::newRow("the school's file") << true;
    }

    void aChangeIsSeenWithinASecond()
    {
        QFETCH(bool, school);
        // Guards the test's premise: the watch has to notice a folder being created, not just a
        // file changing.
        QVERIFY(!QFileInfo::exists(QFileInfo(userFile()).absolutePath()));
        SettingsWatch watch;
        QSignalSpy changed(&watch, &SettingsWatch::changed);
        QElapsedTimer clock;
        // Each size differs from the one before, and the first from the default of 100, so every
        // write is a real change that must be signalled.
        for (const int size : {200, 300, 100}) {
            changed.clear();
            clock.start();
            if (school)
                write(schoolFile(schoolDirs_), QStringLiteral("sizePercent=%1\n").arg(size));
            else
                SettingsStore().save(SettingsStore::sizeKey, size);
            QVERIFY(changed.wait(liveLimitMs));
            qInfo("size %d seen after %lld ms", size, clock.elapsed());
            // The clock started before the write, so the time taken to save is part of the limit.
            QVERIFY(clock.elapsed() < liveLimitMs);
            QCOMPARE(watch.current().sizePercent, size);
        }
    }

    // At each size every place is the unscaled one times the factor (whole pixels rounded up
    // from the twips: at most the factor's pixels apart) and every caption still fits.
    void everySizeIsTheUnscaledLayoutTimesTheFactor_data()
    {
        QTest::addColumn<int>("percent");
        for (const int p : {150, 200, 300})
            QTest::newRow(qPrintable(QStringLiteral("%1 %").arg(p))) << p;
    }

    void everySizeIsTheUnscaledLayoutTimesTheFactor()
    {
        QFETCH(int, percent);
        const double factor = percent / 100.0;
        auto form = offlineWindow();
        QVERIFY(test::showActive(*form));
        // Direct children only: their geometry is relative to the window, while a nested widget's
        // is relative to its own parent and would not fit the comparison.
        QList<QWidget*> controls = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QList<QRect> unscaled;
        // `unscaled[i]` belongs to `controls[i]`; the loops below rely on both lists keeping this
        // order.
        for (QWidget* w : controls)
            unscaled << w->geometry();
        const QSize unscaledSize = form->size();
        const double unscaledPoints = QFontInfo(form->font()).pointSizeF();

        form->setSizeFactor(factor);
        // The window system may carry out a resize later, so the size is waited for before the
        // children are measured.
        QTRY_COMPARE(form->size(), (QSizeF(unscaledSize) * factor).toSize());
        QCOMPARE(QFontInfo(form->font()).pointSizeF(), unscaledPoints * factor);
        QCOMPARE(QFontInfo(form->Label5->font()).pointSizeF(), unscaledPoints * factor);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            // At factor 1.5 an unscaled x of 7 gives 10.5; a control at 11 is 0.5 off and passes,
            // as the tolerance equals the factor, 1.5.
            const QRectF want(QPointF(unscaled[i].topLeft()) * factor,
                              QSizeF(unscaled[i].size()) * factor);
            const QRect got = controls[i]->geometry();
            for (const auto& [g, w] : {std::pair<double, double>{got.x(), want.x()},
                                       {got.y(), want.y()},
                                       {got.width(), want.width()},
                                       {got.height(), want.height()}})
                QVERIFY2(std::abs(g - w) <= factor,
                         qPrintable(QStringLiteral("%1: %2 x %3 is at %4 x %5, %6 wanted")
                                        .arg(controls[i]->objectName())
                                        .arg(got.width())
                                        .arg(got.height())
                                        .arg(got.x())
                                        .arg(got.y())
                                        .arg(QStringLiteral("%1,%2 %3x%4")
                                                 .arg(want.x())
                                                 .arg(want.y())
                                                 .arg(want.width())
                                                 .arg(want.height()))));
        }
        // Nothing clipped: each caption fits its button, a line fits the text box and the
        // paper, and everything lies inside the window.
        for (QPushButton* b : {form->play, form->Command1}) {
            const QFontMetrics m(b->font());
            QVERIFY(m.horizontalAdvance(b->text()) + 2 <= b->width());
            QVERIFY(m.height() + 2 <= b->height());
        }
        QVERIFY(QFontMetrics(form->Text1->font()).height() + 6 <= form->Text1->height());
        // The text has only the height between the insets to itself, so they are taken off before
        // the line is compared.
        const QMargins in = form->Label5->insets();
        QVERIFY(QFontMetrics(form->Label5->font()).height() <=
                form->Label5->height() - in.top() - in.bottom());
        // The casts give the list a single element type; without them the loop's range could not
        // be deduced from different widget pointers.
        for (QWidget* w : {static_cast<QWidget*>(form->Text1), static_cast<QWidget*>(form->play),
                           static_cast<QWidget*>(form->Command1)})
            QVERIFY(form->rect().contains(w->geometry()));

        // Going back must restore the very same pixels. Scaling from the already rounded places
        // instead of the unscaled ones would show up here as drift.
        form->setSizeFactor(1.0);
        QTRY_COMPARE(form->size(), unscaledSize);
        for (qsizetype i = 0; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry(), unscaled[i]);
    }

    // A blank's width is left where each press began, drawn only: the cell and what a screen
    // reader is told keep the texts run together.
    void wordGapsAreDrawnOnly()
    {
        auto form = offlineWindow();
        QAccessible::setActive(true);
        QVERIFY(test::showActive(*form));
        const int blank = QFontMetrics(form->Label5->font()).horizontalAdvance(u' ');
        // Both arrays are indexed by the `bool` of the loop: 0 holds the round without gaps, 1 the
        // round with them.
        QImage images[2];
        int hAt[2] = {};
        for (const bool on : {false, true}) {
            form->setShowWordStarts(on);
            // Empties the paper, so that the second round starts from nothing and its three words
            // stand alone.
            QTest::mouseClick(form->Command1, Qt::LeftButton);
            for (const QString& word :
                 {QStringLiteral("sol"), QStringLiteral("hej"), QStringLiteral("\u00c5sa")})
                press(*form, word);
            QCOMPARE(form->Label5->caption(), QStringLiteral("solhej\u00c5sa"));
            QCOMPARE(accessibleText(form->Label5), QStringLiteral("solhej\u00c5sa"));
            images[on] = paperPixels(*form);
            // Three words have two boundaries between them. The spaces between letters within a
            // word are narrower than a blank, so without gaps the count is 0.
            QCOMPARE(blankRunsAtLeast(images[on], blank), on ? 2 : 0);
            hAt[on] = form->Label5->characterRect(3).left();
        }
        // The characters' places move with the gaps: "h" starts a blank further right.
        QVERIFY2(std::abs(hAt[1] - hAt[0] - blank) <= 1,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(hAt[0]).arg(hAt[1]).arg(blank)));
        // A highlight that ends on a word's last letter stops before the gap after it.
        for (const Label::Range marked :
             {Label::Range{2, 1}, Label::Range{0, 3}, Label::Range{5, 1}}) {
            // The ranges are a start and a length in "solhejÅsa": {2, 1} marks "l", {0, 3} marks
            // "sol" and {5, 1} marks "j". They end at index 2 or 5, the last letter before a gap.
            form->Label5->setHighlight(marked);
            const QImage image = paperPixels(*form);
            // A highlight reaching into the gap would turn those columns dark, and only one blank
            // run would be left.
            QCOMPARE(blankRunsAtLeast(image, blank), 2);
            // Its own box is dark around the paper-coloured letter.
            const QRect last = form->Label5->characterRect(marked.start + marked.length - 1);
            int dark = 0, all = 0;
            // The box of a word's last letter takes in the gap after it, so a blank's width is
            // left off on the right. `all` goes up with each pixel visited, `dark` only with those
            // below 64.
            for (int x = last.left(); x <= last.right() - blank; ++x)
                for (int y = last.top(); y <= last.bottom(); ++y, ++all)
                    dark += image.pixelColor(x, y).lightness() < 64;
            // At least a third must be dark: 40 of 100 passes (120 >= 100), 33 of 100 does not
            // (99).
            QVERIFY2(dark * 3 >= all, qPrintable(QStringLiteral("%1 of %2").arg(dark).arg(all)));
        }
        form->Label5->setHighlight({});
        // Turned off again: the paper is drawn as before.
        form->setShowWordStarts(false);
        QCOMPARE(blankRunsAtLeast(paperPixels(*form), blank), 0);
        QAccessible::setActive(false);
    }

    // Andika is on the paper only, and drawn (large, so that the two fonts' widths differ by
    // many pixels).
    void andikaIsOnThePaperWhenChosen()
    {
        const QString word = QStringLiteral("gatagatagata");
        auto form = offlineWindow();
        QVERIFY(test::showActive(*form));
        form->setSizeFactor(3.0);
        press(*form, word);
        const QImage toolkit = paperPixels(*form);
        QCOMPARE(QFontInfo(form->Label5->font()).family(), QStringLiteral("DejaVu Sans"));
        SettingsFollower::apply(*form, [] {
            TeacherSettings s;
            // The size is given again because `apply` sets it too; only the font may differ from
            // the earlier picture.
            s.sizePercent = 300;
            s.paperFont = TeacherSettings::PaperFont::Andika;
            return s;
        }());
        QCOMPARE(QFontInfo(form->Label5->font()).family(), QStringLiteral("Andika"));
        QCOMPARE(QFontInfo(form->Text1->font()).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(QFontInfo(form->play->font()).family(), QStringLiteral("DejaVu Sans"));
        const QImage andika = paperPixels(*form);
        QVERIFY(andika != toolkit);
        // The ink is as wide as the word is in Andika, not in DejaVu Sans.
        const auto inkWidth = [](const QImage& image) {
            // The starting values lie outside the image, so the first ink column found sets both.
            // Ink from column 10 to 109 gives 100; an image without ink gives a negative width,
            // which the comparisons below reject.
            int first = image.width(), last = -1;
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixelColor(x, y).lightness() < 160) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            return last - first + 1;
        };
        const auto widthIn = [&](const QString& family) {
            // A copy of the paper's font, so the size stays and only the family changes. The tight
            // rectangle measures the ink itself, as `inkWidth` does, not the advance to the next
            // letter.
            QFont font = form->Label5->font();
            font.setFamilies({family});
            return QFontMetrics(font).tightBoundingRect(word).width();
        };
        const int andikaWidth = widthIn(QStringLiteral("Andika"));
        const int dejavuWidth = widthIn(QStringLiteral("DejaVu Sans"));
        // Checks the test's own premise: if the two widths were nearly equal, the ink's width
        // could not tell which font was drawn.
        QVERIFY2(std::abs(andikaWidth - dejavuWidth) > 3,
                 qPrintable(QStringLiteral("%1 %2").arg(andikaWidth).arg(dejavuWidth)));
        QVERIFY2(std::abs(inkWidth(andika) - andikaWidth) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(inkWidth(andika)).arg(andikaWidth)));
        QVERIFY(std::abs(inkWidth(toolkit) - dejavuWidth) <= 2);
        TeacherSettings large;
        large.sizePercent = 300;
        SettingsFollower::apply(*form, large);
        // Choosing the toolkit's font again must give the first picture back pixel for pixel, with
        // nothing left over from Andika.
        QCOMPARE(paperPixels(*form), toolkit);
    }

    // The page opens on what is in force (here the school's), and every choice is written to
    // the teacher's file at once.
    void everyChoiceOnThePageIsSavedAtOnce()
    {
        write(schoolFile(schoolDirs_), "pauseMs=270\npaperFont=andika\nsizePercent=150\n");
        SettingsPage page;
        QVERIFY(test::showActive(page));
        // 270 is none of the preset lengths, so the page has to show it as the teacher's own
        // length.
        QVERIFY(page.ownPause()->isChecked());
        QCOMPARE(page.pauseSlider()->value(), 270);
        QCOMPARE(page.paperFont()->currentIndex(), 1);
        QCOMPARE(page.size()->currentData().toInt(), 150);
        // Filling in the controls must not count as choosing. A copy saved on opening would take
        // precedence over the school's file, and later changes there would no longer show.
        QVERIFY(!QFileInfo::exists(userFile())); // opening writes nothing

        // Loads anew at each call, and from the teacher's file alone with no school folders, so
        // the school's values cannot stand in for a choice that was never saved.
        const auto saved = [] { return SettingsStore({userFile(), {}}).load(); };
        page.shortPause()->click();
        QCOMPARE(saved().pauseMs, TeacherSettings::shortPauseMs);
        QCOMPARE(page.pauseSlider()->value(), TeacherSettings::shortPauseMs);
        page.longPause()->click();
        QCOMPARE(saved().pauseMs, TeacherSettings::longPauseMs);
        page.noPause()->click();
        QCOMPARE(saved().pauseMs, 0);
        page.pauseSlider()->setValue(530); // the slider chooses "own length" itself
        QVERIFY(page.ownPause()->isChecked());
        QCOMPARE(saved().pauseMs, 530);

        page.wholeWord()->click();
        QCOMPARE(saved().sayWholeWord, true);
        page.wordStarts()->click();
        QCOMPARE(saved().showWordStarts, true);
        page.paperFont()->setCurrentIndex(0);
        QCOMPARE(saved().paperFont, TeacherSettings::PaperFont::Toolkit);
        // Looked up by the percentage stored with the entry, so the test does not depend on the
        // order of the list.
        page.size()->setCurrentIndex(page.size()->findData(300));
        QCOMPARE(saved().sizePercent, 300);
        QCOMPARE(page.messageLine()->text(), QString());
    }

    // The real reading window, open beside the teacher's page, follows a choice on the page.
    void aChoiceOnThePageReachesAnOpenReadingWindow()
    {
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedChannels);
        // The child process inherits the test's environment and so reads the same config folders
        // as the page below.
        reader.start(QStringLiteral(LJUDORA_BIN), {});
        QVERIFY(reader.waitForStarted());
        // Runs on every way out of the test, including a failed check, so the reading window does
        // not outlive it.
        const auto stop = qScopeGuard([&] {
            reader.terminate();
            reader.waitForFinished(5000);
        });
        // Asks the window system for the width, since the window belongs to another process. Only
        // a visible window of that process with exactly this title counts. The answer holds a line
        // such as "WIDTH=480", of which the part after the sixth character is read; 0 means no
        // window was found.
        const auto widthOf = [&]() -> int {
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"),
                          {"search", "--onlyvisible", "--pid", QString::number(reader.processId()),
                           "--name", "^Ljudora$", "getwindowgeometry", "--shell"});
            xdotool.waitForFinished(5000);
            for (const QByteArray& line : xdotool.readAllStandardOutput().split('\n'))
                if (line.startsWith("WIDTH="))
                    return line.mid(6).toInt();
            return 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(widthOf() > 0, 10000);
        // No settings file exists yet, so this is the width at 100 % from which all later ones are
        // worked out.
        const int unscaled = widthOf();

        SettingsPage page;
        QVERIFY(test::showActive(page));
        for (const int percent : {300, 150, 100}) {
            QElapsedTimer clock;
            clock.start();
            page.size()->setCurrentIndex(page.size()->findData(percent));
            // Always from the unscaled width, never from the previous step: 401 px at 150 % is
            // 601.5, rounded to 602.
            const int want = qRound(unscaled * percent / 100.0);
            // Waits well beyond the allowed second, so that a late change is logged with its real
            // delay before the check on the time fails. `qWait` keeps this process's events
            // running meanwhile.
            while (std::abs(widthOf() - want) > 2 && clock.elapsed() < 5000)
                QTest::qWait(10);
            qInfo("%d %% reached the reading window after %lld ms (%d px wide)", percent,
                  clock.elapsed(), widthOf());
            QVERIFY2(std::abs(widthOf() - want) <= 2, qPrintable(QString::number(widthOf())));
            QVERIFY(clock.elapsed() < liveLimitMs);
        }
        QCOMPARE(SettingsStore().load().sizePercent, 100);
    }
};

// Supplies a `main` with a `QApplication`, which the widgets need. The include after it brings in
// the meta-object code for a `Q_OBJECT` class defined in a source file.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
