#pragma once

#include <QLockFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace ljudora {

// Where a take waits for review: $TMPDIR/ljudora-egna-ljud-XXXXXX, removed with this object,
// and locked while its recorder lives, so that a recorder that was killed outright (SIGKILL,
// a crash) leaves a folder the next start can tell from a live one and remove.
class ReviewFolder
{
public:
    ReviewFolder();
    ~ReviewFolder();
    ReviewFolder(const ReviewFolder&) = delete;
    ReviewFolder& operator=(const ReviewFolder&) = delete;

    QString path() const { return dir_.path(); }

    // Removes the review folders in $TMPDIR whose recorder is gone.
    static void removeAbandoned();

private:
    QTemporaryDir dir_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace ljudora
