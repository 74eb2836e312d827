/*
 * Turns a window factory that throws into a reported failure and exit code 1; otherwise runs the
 * event loop while the window stays owned here.
 */
#include "RunWindow.h"

#include "Error.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace ljudora {

namespace {
void reportStartFailure(const QString& why)
{
    // Written first, because exec below blocks until the box is closed.
    std::fprintf(stderr, "ljudora: kan inte starta: %s\n", qUtf8Printable(why));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ljudora"),
                    QStringLiteral("Ljudora kan inte starta: %1").arg(why), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("startFailureBox"));
    // Keeps markup characters in an error's text from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

int runWindow(QApplication& app, const std::function<std::unique_ptr<QWidget>()>& makeWindow)
{
    std::unique_ptr<QWidget> window;
    try {
        window = makeWindow();
    } catch (const std::exception& e) {
        reportStartFailure(QString::fromLocal8Bit(e.what()));
        return 1;
    } catch (...) {
        reportStartFailure(QStringLiteral("okänt fel"));
        return 1;
    }
    window->show();
    return app.exec();
}

} // namespace ljudora
