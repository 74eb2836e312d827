#include "Form1.h"
#include "RunWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ljudora"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.ljudora"));
    return ljudora::runWindow(app, [] { return std::make_unique<ljudora::Form1>(); });
}
