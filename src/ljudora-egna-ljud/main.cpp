#include "ClipFolder.h"
#include "Recorder.h"
#include "RecorderWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ljudora-egna-ljud"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ljudora \u2013 egna ljud"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.ljudora.egnaljud"));
    ljudora::Recorder recorder(
        ljudora::RecorderOptions{ljudora::ClipFolder::userClipFolder(), ljudora::ClipFolder()});
    ljudora::RecorderWindow window(recorder);
    window.show();
    return app.exec();
}
