#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace ljudora {

class Recorder;

// The questions the teacher's window asks before anything recorded is lost, the same on every
// page that records.
class TakeQuestions
{
    Q_DECLARE_TR_FUNCTIONS(ljudora::TakeQuestions)

public:
    // A take waiting for review is not thrown away unasked: Behåll, Släng or Avbryt. True when
    // nothing waits any longer (kept or thrown away), so the page may close; false when the
    // teacher cancelled or keeping failed.
    static bool settleWaitingTake(QWidget* parent, Recorder& recorder);
    // `question` with "Återställ" and "Avbryt" (the default); true for "Återställ".
    static bool confirmReset(QWidget* parent, const QString& question);
};

} // namespace ljudora
