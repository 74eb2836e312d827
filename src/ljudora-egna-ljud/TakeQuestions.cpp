/*
 * Two modal questions built on QMessageBox, each run with exec() and answered by comparing the
 * clicked button with the pointers kept from addButton. settleWaitingTake acts on the recorder
 * itself and then reports from the recorder's state, not from the click; confirmReset only returns
 * the answer and leaves the resetting to its caller.
 */
#include "TakeQuestions.h"

#include "Recorder.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace ljudora {

bool TakeQuestions::settleWaitingTake(QWidget* parent, Recorder& recorder)
{
    if (recorder.state() != Recorder::State::Reviewing)
        return true;
    QMessageBox box(
        QMessageBox::Question, parent->window()->windowTitle(),
        tr("The recording of “%1” is not saved. Do you want to keep it?").arg(recorder.key()),
        QMessageBox::NoButton, parent);
    QPushButton* keep = box.addButton(tr("Keep"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(tr("Discard"), QMessageBox::DestructiveRole);
    box.setDefaultButton(keep);
    // Escape or closing the box counts as Cancel: neither branch below runs, the state stays
    // Reviewing and the caller gets false.
    box.setEscapeButton(box.addButton(tr("Cancel"), QMessageBox::RejectRole));
    box.exec();
    if (box.clickedButton() == keep)
        recorder.keep();
    else if (box.clickedButton() == discard)
        recorder.discard();
    // Settled only once the take is kept or thrown away (keeping can fail: then it waits on).
    return recorder.state() != Recorder::State::Reviewing;
}

bool TakeQuestions::confirmReset(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, parent->window()->windowTitle(), question,
                    QMessageBox::NoButton, parent);
    QPushButton* reset = box.addButton(tr("Reset"), QMessageBox::DestructiveRole);
    // Enter lands on Cancel, so a recording is put away only by choosing Reset on purpose.
    box.setDefaultButton(box.addButton(tr("Cancel"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == reset;
}

} // namespace ljudora
