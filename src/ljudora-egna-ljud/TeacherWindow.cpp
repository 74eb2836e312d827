#include "TeacherWindow.h"

#include "RecorderWindow.h"
#include "SettingsPage.h"
#include "TakeOnClose.h"
#include "WordPage.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QTabBar>
#include <QTabWidget>

namespace ljudora {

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
    tabs_->addTab(recorderPage_, tr("Own sounds"));
    tabs_->addTab(settingsPage_, tr("Settings"));
    tabs_->addTab(wordPage_, tr("Whole words"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    resize(sizeHint());
}

QSize TeacherWindow::sizeHint() const
{
    // The recorder's own size, with room for the tabs.
    const QSize page = recorderPage_->sizeHint();
    return page + QSize(0, tabs_->tabBar()->sizeHint().height() + 8);
}

void TeacherWindow::closeEvent(QCloseEvent* event)
{
    for (Recorder* recorder : {&letters_, &words_}) {
        if (!settleTakeBeforeClosing(this, *recorder)) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace ljudora
