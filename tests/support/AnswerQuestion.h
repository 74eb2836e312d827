#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>
#include <memory>

namespace ljudora::test {

// Answers the next question the window asks by clicking its button `answer` (the question is
// modal, so this polls from the event loop it runs); `asked` receives the question. No question
// within 10 s: nothing is clicked.
inline void answerNextQuestion(const QString& answer, QString* asked = nullptr)
{
    auto* poll = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (deadline->hasExpired())
                poll->deleteLater();
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (asked)
            *asked = box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == answer) {
                b->click();
                return;
            }
        box->reject();
    });
    poll->start(20);
}

} // namespace ljudora::test
