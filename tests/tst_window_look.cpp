// How the window looks under the desktop's settings: its places grow with the logical DPI and
// the default font so that no caption is clipped, and the paper stays black on white with its
// text whole. Run once as it comes and once at QT_FONT_DPI=144 without Qt's own scaling.

#include "Form1.h"
#include "Label.h"
#include "PlayerStrip.h"
#include "StripIcon.h"
#include "support/ShowActive.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace ljudora;

namespace {
// The window with the application's font set to `points` (0: as it is) while it is made.
struct Window
{
    // The application's font is kept before it is changed, and the change comes before the form is
    // made, so the form is laid out with the new font from the start.
    explicit Window(int points) : saved(QApplication::font())
    {
        if (points > 0) {
            QFont font = saved;
            font.setPointSize(points);
            QApplication::setFont(font);
        }
        form = std::make_unique<Form1>(Form1Options::withOutput(OutputTarget::offline()));
    }
    // The form goes first, so that no living window has to follow the font change. This also
    // undoes a font that a test set itself while the window was open.
    ~Window()
    {
        form.reset();
        QApplication::setFont(saved);
    }
    // The focus chain starts with the display; the strip's buttons follow at the indexes used in
    // the symbol test.
    QWidget* display() const { return form->WindowsMediaPlayer1->focusChain().first(); }
    // The paper's pixels, after `caption` was read onto it.
    QImage paperShowing(const QString& caption)
    {
        // Clicking the button runs a real pass, which adds to the paper instead of replacing it. A
        // second call on the same window therefore shows both captions one after the other.
        form->Text1->setText(caption);
        QTest::mouseClick(form->play, Qt::LeftButton);
        return form->Label5->grab().toImage();
    }

    QFont saved;
    std::unique_ptr<Form1> form;
};

// White text on dark grey in every role set here, so a widget that takes its colours from the
// palette would visibly turn dark.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    return dark;
}

// The smallest rectangle holding every pixel darker than light grey.
QRect inkOf(const QImage& image)
{
    // Starts as a null rectangle, and uniting it with the first dark pixel gives just that pixel.
    // An image without ink returns it still empty, which callers can test with isEmpty().
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 200)
                ink |= QRect(x, y, 1, 1);
    return ink;
}
} // namespace

// A failing QVERIFY returns from this function only, not from the test that called it. The tests
// therefore call it as their last step, where nothing more can run on a window that didn't pass.
void checkCaptionsFit(const Window& w)
{
    Form1& form = *w.form;
    for (QPushButton* button : {form.play, form.Command1}) {
        const QFontMetrics metrics(button->font());
        // Two pixels are kept free in all, one for each side, so a caption that only just touches
        // the edges counts as clipped.
        QVERIFY2(metrics.horizontalAdvance(button->text()) <= button->width() - 2,
                 qPrintable(button->text()));
        QVERIFY(metrics.height() <= button->height() - 2);
    }
    QVERIFY(QFontMetrics(form.Text1->font()).height() <= form.Text1->height() - 6);

    // The player's display is the part of the player inside the window.
    QWidget* display = w.display();
    const QFontMetrics metrics(display->font());
    // The display has to end exactly at the window's lower edge: the player's top plus the
    // display's height gives the form's height.
    QCOMPARE(form.WindowsMediaPlayer1->y() + display->height(), form.height());
    QVERIFY(metrics.height() <= display->height());
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("Inget ljud ut")) < display->width());

    // Text gets only the room inside the insets, so the line height is measured against that and
    // not against the whole label.
    const QRect paperRoom = form.Label5->rect().marginsRemoved(form.Label5->insets());
    QVERIFY(QFontMetrics(form.Label5->font()).height() <= paperRoom.height());
}

class WindowLookTest : public QObject
{
    Q_OBJECT

private slots:
    // Puts the DPI and the font in the log, so that the results of the two runs can be told apart.
    void initTestCase()
    {
        qInfo("logical DPI %g, default font %s",
              QApplication::primaryScreen()->logicalDotsPerInch(),
              qPrintable(QApplication::font().toString()));
    }

    // Shared rows for the three tests whose own data functions call this one. Qt Test treats a
    // slot ending in _data as a source of rows and doesn't run it as a test.
    void fontSizes_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("default font") << 0;
        QTest::newRow("14 pt") << 14;
    }

    void everyCaptionFitsItsControl_data() { fontSizes_data(); }
    void everyCaptionFitsItsControl()
    {
        QFETCH(int, points);
        Window w(points);
        QVERIFY(test::showActive(*w.form));
        checkCaptionsFit(w);
    }

    void aNewFontWhileRunningGivesTheCaptionsRoom()
    {
        Window w(0);
        QVERIFY(test::showActive(*w.form));
        const QSize before = w.form->size();
        QFont larger = QApplication::font();
        larger.setPointSize(16);
        QApplication::setFont(larger);
        // Scales the button's 89 of 312 units to the old window width, 89 pixels for a window 312
        // wide, and asks for more than that. The check is retried while events are handled,
        // because the new layout may come only after setFont() has returned.
        QTRY_VERIFY(w.form->play->width() > before.width() * 89 / 312);
        QTRY_VERIFY(w.form->width() > before.width());
        QTRY_VERIFY(w.form->height() > before.height());
        checkCaptionsFit(w);
    }

    void placesKeepTheirProportions_data() { fontSizes_data(); }
    void placesKeepTheirProportions()
    {
        QFETCH(int, points);
        Window w(points);
        Form1& form = *w.form;
        // What hides the working cells and the address hides them at any size.
        for (Label* cell : {form.Label1, form.Label2, form.Label3, form.Label4})
            QVERIFY(form.Label5->geometry().contains(cell->geometry()));
        QVERIFY(form.WindowsMediaPlayer1->geometry().contains(form.Label6->geometry()));
        // The player's top must lie no lower than the paper's bottom row, so no gap shows between
        // them.
        QVERIFY(form.WindowsMediaPlayer1->geometry().top() <= form.Label5->geometry().bottom());
        QVERIFY(form.Command1->geometry().intersects(form.play->geometry()));
        // The width alone gives the scale, and the other sizes are then held against it. For a
        // window 468 wide the scale is 1.5, so the height must be within 2 of 243; the margin
        // takes up rounding to whole pixels.
        const double scale = form.width() / 312.0;
        QVERIFY(scale >= 1);
        QVERIFY(std::abs(form.height() - 162 * scale) <= 2);
        QVERIFY(std::abs(form.Label5->width() - 313 * scale) <= 2);
        if (points == 0 && QApplication::primaryScreen()->logicalDotsPerInch() == 96)
            QCOMPARE(form.size(), QSize(312, 162)); // the table's places, exactly
        // 144 DPI is one and a half times 96, so the scale must be close to 1.5. The small
        // tolerance leaves room for the measured font not growing by exactly that factor.
        if (points == 0 && QApplication::primaryScreen()->logicalDotsPerInch() == 144)
            QVERIFY(std::abs(scale - 1.5) < 0.02);
    }

    void paperIsBlackOnWhiteUnderADarkPalette()
    {
        const QPalette saved = QApplication::palette();
        QApplication::setPalette(darkPalette());
        // Made before the window and so run after the window is gone, also when a check returns
        // early. Without it the dark palette would reach the tests that follow.
        auto restore = qScopeGuard([&] { QApplication::setPalette(saved); });
        Window w(0);
        QVERIFY(test::showActive(*w.form));
        const QImage paper = w.paperShowing(QStringLiteral("hej d\u00e5"));
        // Four pixels in from the right edge at half height is well past the short caption, so
        // this pixel shows the background alone.
        QCOMPARE(paper.pixelColor(paper.width() - 4, paper.height() / 2), QColor(Qt::white));
        int darkPixels = 0;
        for (int y = 0; y < paper.height(); ++y)
            for (int x = 0; x < paper.width(); ++x)
                darkPixels += paper.pixelColor(x, y).lightness() < 64;
        // A white background alone would also pass with white text on it. Counting nearly black
        // pixels proves that the text was drawn dark.
        QVERIFY2(darkPixels > 30, qPrintable(QString::number(darkPixels)));
    }

    void stripSymbolsStandOutAndSayWhatTheyDo_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light palette") << false;
        QTest::newRow("dark palette") << true;
    }

    // The play and stop symbols against their buttons, as drawn: 4.5:1 at least.
    void stripSymbolsStandOutAndSayWhatTheyDo()
    {
        QFETCH(bool, dark);
        const QPalette saved = QApplication::palette();
        auto restore = qScopeGuard([&] { QApplication::setPalette(saved); });
        if (dark)
            QApplication::setPalette(darkPalette());
        Window w(0);
        QVERIFY(test::showActive(*w.form));
        // The order of the chain is part of what is tested: 1 is play, 2 is stop, 3 is mute and 4
        // is the volume.
        const QList<QWidget*> strip = w.form->WindowsMediaPlayer1->focusChain();
        const std::pair<int, const char*> buttons[] = {{1, "Spela"}, {2, "Stoppa"}};
        for (const auto& [index, tip] : buttons) {
            QWidget* button = strip.at(index);
            QCOMPARE(button->toolTip(), QString::fromUtf8(tip));
            const QImage drawn = button->grab().toImage();
            const int wide = drawn.width(), high = drawn.height();
            // The button: just inside its frame, left of the symbol; the symbol: the pixel of
            // its middle that stands out most.
            const QColor back = drawn.pixelColor(wide / 8 + 2, high / 2);
            // 1 is the lowest contrast ratio there can be, reached by two equal colours. The
            // search covers the middle fifth each way, so for a button 20 pixels high it looks at
            // rows 8 to 11.
            double best = 1;
            for (int y = high * 4 / 10; y < high * 6 / 10; ++y)
                for (int x = wide * 4 / 10; x < wide * 6 / 10; ++x)
                    best = std::max(best, contrastRatio(drawn.pixelColor(x, y), back));
            QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1: %2:1 on %3")
                                                 .arg(QString::fromUtf8(tip))
                                                 .arg(best, 0, 'f', 2)
                                                 .arg(back.name())));
        }
        QCOMPARE(strip.at(3)->toolTip(), QStringLiteral("Ljud av"));
        QCOMPARE(strip.at(4)->toolTip(), QStringLiteral("Volym"));
    }

    void accentsAndDescendersAreWholeOnThePaper_data() { fontSizes_data(); }
    void accentsAndDescendersAreWholeOnThePaper()
    {
        QFETCH(int, points);
        Window w(points);
        QVERIFY(test::showActive(*w.form));
        // The capitals carry marks above the letter and j, g and y reach below the baseline, so
        // this text shows a cut at either edge.
        const QImage paper = w.paperShowing(QStringLiteral("\u00c5\u00c4\u00d6jgy"));
        const QRect ink = inkOf(paper);
        QVERIFY(!ink.isEmpty());
        // Clear of every edge, and of the strip of paper that the player covers.
        const int covered =
            w.form->Label5->geometry().bottom() - w.form->WindowsMediaPlayer1->y() + 1;
        QVERIFY2(ink.top() > 0 && ink.left() > 0, qPrintable(QString::number(ink.top())));
        // The player's top row and the paper's rows below it are counted as covered. If the paper
        // ends at row 100 and the player starts at row 98, that makes 3 rows that the ink must
        // stay clear of.
        QVERIFY(ink.bottom() < paper.height() - 1 - covered);

        // As tall as the same text drawn with nothing in its way: no mark, no tail cut off.
        QImage free(paper.size(), QImage::Format_RGB32);
        free.setDevicePixelRatio(paper.devicePixelRatio());
        // A font size in points becomes pixels through the resolution of what is painted on. The
        // image needs the label's DPI, or the two heights couldn't be compared; 96 DPI gives 3780
        // dots per metre.
        const int dotsPerMetre = qRound(w.form->Label5->logicalDpiY() / 0.0254);
        free.setDotsPerMeterX(dotsPerMetre);
        free.setDotsPerMeterY(dotsPerMetre);
        free.fill(Qt::white);
        QPainter painter(&free);
        painter.setFont(w.form->Label5->font());
        painter.setPen(Qt::black);
        const QFontMetrics metrics(w.form->Label5->font());
        // drawText() takes the baseline and not the top of the line, hence the ascent added to the
        // inset.
        painter.drawText(QPointF(w.form->Label5->insets().left(),
                                 w.form->Label5->insets().top() + metrics.ascent()),
                         QStringLiteral("\u00c5\u00c4\u00d6jgy"));
        painter.end();
        QCOMPARE(ink.height(), inkOf(free).height());
    }

    void screenReadersGetThePaperByItsLastPart()
    {
        Window w(0);
        QString text;
        // 6000 characters are more than the 4096 a screen reader is given, so the start of the
        // text has to be left out.
        for (int i = 0; i < 6000; ++i)
            text.append(QChar(u"abcdefghij "[i % 11]));
        w.paperShowing(text);
        QAccessibleInterface* paper = QAccessible::queryAccessibleInterface(w.form->Label5);
        QVERIFY(paper);
        QCOMPARE(paper->role(), QAccessible::StaticText);
        QCOMPARE(paper->text(QAccessible::Name), QStringLiteral("Pappret"));
        QAccessibleTextInterface* read = paper->textInterface();
        QVERIFY(read);
        QCOMPARE(read->characterCount(), 4096);
        QCOMPARE(read->text(0, -1), text.right(4096));
        // Offsets count from the start of the part given out, not from the start of the paper.
        // 4090 up to but not including 4096 is therefore the last six characters typed.
        QCOMPARE(read->text(4090, 4096), text.right(6));
    }

    void whatWouldReorderOrBreakThePaperIsDrawnAsAMark_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("right-to-left override") << "\u202e";
        QTest::newRow("right-to-left isolate") << "\u2067";
        QTest::newRow("line separator") << "\u2028";
        QTest::newRow("paragraph separator") << "\u2029";
        QTest::newRow("newline") << "\n";
    }

    // "hej" and the character pasted, then "sol": the paper reads h, e, j, the mark, s, o, l
    // from left to right on one line, as a screen reader's character extents show, with ink
    // in each; the caption holds exactly what was typed.
    void whatWouldReorderOrBreakThePaperIsDrawnAsAMark()
    {
        QFETCH(QString, pasted);
        Window w(0);
        QVERIFY(test::showActive(*w.form));
        // Two passes, so that the special character stands between letters written before and
        // after it. A character that turned the direction or broke the line would move "sol".
        w.paperShowing("hej" + pasted);
        const QImage paper = w.paperShowing("sol");
        const QString typed = "hej" + pasted + "sol";
        QCOMPARE(w.form->Label5->caption(), typed);
        QAccessibleTextInterface* read =
            QAccessible::queryAccessibleInterface(w.form->Label5)->textInterface();
        QCOMPARE(read->text(0, -1), typed);

        const qreal ratio = paper.devicePixelRatio();
        QRect before;
        for (int i = 0; i < typed.size(); ++i) {
            // Accessibility gives screen coordinates, so the rectangle is mapped back into the
            // label before it is compared with the picture.
            const QRect onScreen = read->characterRect(i);
            QVERIFY2(!onScreen.isEmpty(), qPrintable(QString::number(i)));
            const QRect box(w.form->Label5->mapFromGlobal(onScreen.topLeft()), onScreen.size());
            if (i > 0) {
                // The same top as the character before means no line break, and a left edge
                // further right means no reordering.
                QCOMPARE(box.top(), before.top());
                QVERIFY2(box.left() > before.left(),
                         qPrintable(QStringLiteral("character %1 at x %2, the one before at %3")
                                        .arg(i)
                                        .arg(box.left())
                                        .arg(before.left())));
            }
            // Turns the label's coordinates into image pixels. The right and bottom edges are
            // scaled as the first position outside and then taken back by one: at a ratio of 1.5,
            // columns 10 to 19 become 15 to 29, with no overlap into the next character.
            const QRect pixels(QPoint(qRound(box.left() * ratio), qRound(box.top() * ratio)),
                               QPoint(qRound((box.right() + 1) * ratio) - 1,
                                      qRound((box.bottom() + 1) * ratio) - 1));
            int ink = 0;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                for (int x = pixels.left(); x <= pixels.right(); ++x)
                    ink += paper.pixelColor(x, y).lightness() < 128;
            QVERIFY2(ink >= 3,
                     qPrintable(QStringLiteral("character %1 has %2 dark pixels").arg(i).arg(ink)));
            before = box;
        }
    }

    void aLongWordWrapsInsideThePaper()
    {
        Window w(0);
        QVERIFY(test::showActive(*w.form));
        // Eighty m without a blank leave no place for a break between words, so the text fits only
        // if the word itself is split.
        const QImage paper = w.paperShowing(QString(80, u'm'));
        const QRect ink = inkOf(paper);
        const int lineHeight = QFontMetrics(w.form->Label5->font()).height();
        QVERIFY(ink.right() < paper.width() - 1);
        QVERIFY2(ink.height() > lineHeight, "the word goes on on a second line");
    }
};

// These tests make real widgets and change the application's font and palette, so they need a full
// QApplication.
QTEST_MAIN(WindowLookTest)
#include "tst_window_look.moc"
