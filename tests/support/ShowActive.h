#pragma once

#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>

namespace ljudora::test {

// Shows a window and waits until it is active. Without a window manager (bare Xvfb) nothing
// activates a new window, so ask again while waiting.
inline bool showActive(QWidget& window, int timeoutMs = 5000)
{
    window.show();
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        window.activateWindow();
        if (QTest::qWaitForWindowActive(&window, 100))
            return true;
    }
    return false;
}

} // namespace ljudora::test
