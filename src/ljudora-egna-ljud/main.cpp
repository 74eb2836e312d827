#include "ClipFolder.h"
#include "Recorder.h"
#include "RecorderWindow.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("ljudora-egna-ljud %s\n", LJUDORA_VERSION);
            return 0;
        }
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
