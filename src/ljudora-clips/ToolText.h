#pragma once

#include "ClipCheck.h"
#include "ClipError.h"

#include <QCoreApplication>
#include <QString>

namespace ljudora {

// The words of ljudora-clips, in the teacher's language (see UiLanguage.h).
class ToolText
{
    Q_DECLARE_TR_FUNCTIONS(ljudora_clips)

public:
    // A figure as the language writes it: "-20,5" in Swedish, "-20.5" in English.
    static QString number(double value, int decimals);
    // Why a recording could not become a clip.
    static QString refusal(const clips::ClipError& error);
    // What is wrong with a clip, and what to do about it.
    static QString finding(const clips::ClipFinding& finding);
};

} // namespace ljudora
