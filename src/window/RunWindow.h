#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QApplication;

namespace ljudora {

// Makes the program's window, shows it and runs the event loop until it closes. A window that
// cannot be made (an Error or any other exception) is reported on stderr and in a message box,
// and the program ends with 1 instead of terminating.
int runWindow(QApplication& app, const std::function<std::unique_ptr<QWidget>()>& makeWindow);

} // namespace ljudora
