#include "TeacherWindow.h"

#include "RecorderWindow.h"
#include "SettingsPage.h"
#include "TakeQuestions.h"
#include "WordPage.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>

namespace ljudora {

namespace {
// A page that scrolls on a small screen at a large scale, as the recorder does.
QScrollArea* scrolling(QWidget* page)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    return scroll;
}
} // namespace

TeacherWindow::TeacherWindow(Recorder& letters, Recorder& words, QWidget* parent)
    : QWidget(parent), letters_(letters), words_(words), tabs_(new QTabWidget(this))
{
    recorderPage_ = new RecorderWindow(letters_);
    // The recorder's title and icon are the window's.
    setWindowTitle(recorderPage_->windowTitle());
    setAccessibleName(windowTitle());
    setWindowIcon(recorderPage_->windowIcon());
    settingsPage_ = new SettingsPage;
    wordPage_ = new WordPage(words_);
    tabs_->addTab(recorderPage_, tr("Own sounds")); // it scrolls by itself
    tabs_->addTab(scrolling(settingsPage_), tr("Settings"));
    tabs_->addTab(scrolling(wordPage_), tr("Whole words"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    resize(sizeHint());
}

QSize TeacherWindow::sizeHint() const
{
    // The pages' size with the tabs around them, as much as fits on a small screen (the
    // recorder's page scrolls), less room for the window manager's frame.
    QSize want = tabs_->sizeHint();
    if (const QScreen* s = screen())
        want = want.boundedTo(s->availableGeometry().size() * 0.92);
    return want;
}

void TeacherWindow::closeEvent(QCloseEvent* event)
{
    for (Recorder* recorder : {&letters_, &words_}) {
        if (!TakeQuestions::settleWaitingTake(this, *recorder)) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace ljudora
