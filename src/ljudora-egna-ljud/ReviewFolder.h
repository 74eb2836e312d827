#pragma once

#include "UniqueFd.h"

#include <QString>
#include <QTemporaryDir>

namespace ljudora {

// Where a take waits for review: $TMPDIR/ljudora-egna-ljud-XXXXXX, removed with this object,
// and locked (flock on a file inside) while its recorder lives, so that a recorder that was
// killed outright (SIGKILL, a crash), whose lock the kernel let go, leaves a folder the next
// start can tell from a live one and remove.
class ReviewFolder
{
public:
    ReviewFolder();
    ReviewFolder(const ReviewFolder&) = delete;
    ReviewFolder& operator=(const ReviewFolder&) = delete;

    QString path() const { return dir_.path(); }

    // Removes the review folders in $TMPDIR whose recorder is gone.
    static void removeAbandoned();

private:
    QTemporaryDir dir_;
    UniqueFd lock_; // closed (unlocked) before the folder goes: declared after it
};

} // namespace ljudora
