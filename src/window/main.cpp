/*
 * Starts the program: the application object must exist before any widget, so it is made ahead of
 * the window.
 */
#include "Form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ljudora"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.ljudora"));
    ljudora::Form1 window;
    window.show();
    return app.exec();
}
