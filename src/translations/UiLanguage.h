#pragma once

#include <QString>

class QCoreApplication;

namespace ljudora {

// The language the teacher's tools speak, chosen as gettext chooses it: LANGUAGE (unless the
// locale is C or POSIX), else the first of LC_ALL, LC_MESSAGES and LANG that is set. Read from
// the environment, not from an installed locale, so that a Swedish setting speaks Swedish on a
// machine that has no Swedish locale generated. "en" for C, POSIX and English; for a language
// without a translation of its own, the shipped one: Swedish.
QString uiLanguage();

// Loads the translation for uiLanguage() into the application (built in; none for English,
// the language of the sources).
void installUiTranslation(QCoreApplication& app);
// The same for a language named ("sv", "en").
void installUiTranslation(QCoreApplication& app, const QString& language);

} // namespace ljudora
