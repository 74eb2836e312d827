#pragma once

#include "Clip.h"
#include "ClipFolder.h"

#include <QHash>

namespace ljudora {

// Resolves and decodes each clip path once and hands out the same entry afterwards, so
// queueing a letter that was heard before costs a hash lookup.
class ClipLibrary
{
public:
    explicit ClipLibrary(ClipFolder folder) : folder_(std::move(folder)) {}

    // Never throws for a bad clip: the entry then says why it cannot be played.
    ClipEntryPtr entryFor(const QString& clipPath);
    // Whether `entry` was made here (and so lives as long as this library).
    bool owns(const ClipEntry& entry) const;

private:
    ClipEntryPtr load(const QString& clipPath) const;

    ClipFolder folder_;
    QHash<QString, ClipEntryPtr> entries_;
};

} // namespace ljudora
