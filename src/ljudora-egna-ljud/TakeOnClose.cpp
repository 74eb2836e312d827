/*
 * Asks what to do with a take under review, carries out the answer and then judges by the
 * recorder's state, not by the button, whether closing may go on.
 */
#include "TakeOnClose.h"

#include "Recorder.h"

#include <QMessageBox>
#include <QPushButton>

namespace ljudora {

bool settleTakeBeforeClosing(QWidget* parent, Recorder& recorder)
{
    if (recorder.state() != Recorder::State::Reviewing)
        return true;
    // The title is taken from the window around `parent`, so `parent` must not be null.
    QMessageBox box(QMessageBox::Question, parent->window()->windowTitle(),
                    QStringLiteral("Inspelningen av \u201d%1\u201d \u00e4r inte sparad. "
                                   "Vill du beh\u00e5lla den?")
                        .arg(recorder.key()),
                    QMessageBox::NoButton, parent);
    QPushButton* keep = box.addButton(QStringLiteral("Beh\u00e5ll"), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QStringLiteral("Sl\u00e4ng"), QMessageBox::DestructiveRole);
    box.setDefaultButton(keep);
    // Escape counts as Avbryt, which matches neither branch below: the take stays under review and
    // the result is false.
    box.setEscapeButton(box.addButton(QStringLiteral("Avbryt"), QMessageBox::RejectRole));
    box.exec();
    if (box.clickedButton() == keep)
        recorder.keep();
    else if (box.clickedButton() == discard)
        recorder.discard();
    // Closed only once the take is kept or thrown away (keeping can fail: then it stays open).
    return recorder.state() != Recorder::State::Reviewing;
}

} // namespace ljudora
