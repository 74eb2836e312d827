#include "ProgramStart.h"

#include "UiLanguage.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace ljudora {

std::optional<int> answerHelpOrVersion(int argc, char** argv, const char* program,
                                       const char* context, const char* help)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            // A translator needs an application object; one without a display will do.
            int count = 1;
            QCoreApplication app(count, argv);
            installUiTranslation(app);
            std::fputs(qUtf8Printable(QCoreApplication::translate(context, help)), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", program, LJUDORA_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}

namespace {
struct Held
{
    QtMsgType type;
    QString message;
    QByteArray category;
};

std::mutex heldMutex;
const char* heldProgram = nullptr;
QtMessageHandler previous = nullptr;
QList<Held> held;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt aborts once a handler returns from a fatal message, so the process has to end in here.
    if (type == QtFatalMsg) {
        const QByteArray display = qgetenv("DISPLAY");
        if (display.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            std::fprintf(stderr,
                         "%s: ingen sk\u00e4rm att visa f\u00f6nstret p\u00e5 (DISPLAY \u00e4r "
                         "inte satt)\n",
                         heldProgram);
        else
            std::fprintf(stderr, "%s: f\u00e5r ingen kontakt med sk\u00e4rmen %s\n", heldProgram,
                         display.isEmpty() ? qgetenv("WAYLAND_DISPLAY").constData()
                                           : display.constData());
        // _Exit runs no destructors or exit handlers and need not flush streams.
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::lock_guard lock(heldMutex);
    // Copied, since the context's pointer need not outlive this call.
    const QByteArray category = context.category ? context.category : "";
    held.append({type, message, category});
}
} // namespace

NoDisplayIsOneLine::NoDisplayIsOneLine(const char* program)
{
    heldProgram = program;
    previous = qInstallMessageHandler(holdOrEnd);
}

NoDisplayIsOneLine::~NoDisplayIsOneLine()
{
    // The old handler goes back first: a message logged during the replay would otherwise enter
    // holdOrEnd and wait for the mutex locked here.
    qInstallMessageHandler(previous);
    std::lock_guard lock(heldMutex);
    for (const Held& h : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, h.category.constData());
        if (previous)
            previous(h.type, context, h.message);
        else
            std::fprintf(stderr, "%s\n", qUtf8Printable(h.message));
    }
    held.clear();
}

} // namespace ljudora
