/*
 * Picks a language code from the environment and installs the matching built-in catalogues.
 * uiLanguage() builds a list of candidates in order of preference and returns the first that is
 * English or has a catalogue, else "sv".
 */
#include "UiLanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

namespace ljudora {

namespace {

// "sv_SE.UTF-8" -> "sv"; "C.UTF-8" -> "c".
QString languageOf(const QString& locale)
{
    // Cuts at ".", then "@", then "_": "ca_ES.UTF-8@valencia" becomes "ca".
    QString language = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    return language.section(QLatin1Char('_'), 0, 0).toLower();
}

bool isPlain(const QString& language)
{
    return language == QLatin1String("c") || language == QLatin1String("posix");
}

// Each program's texts are in one catalogue; every program loads them all.
const char* const catalogues[] = {"ljudora", "egna-ljud"};

// The default, the first catalogue, is the one that decides whether a language counts as
// available.
QString translationFile(const QString& language, const char* catalogue = catalogues[0])
{
    return QStringLiteral(":/i18n/%1_%2.qm").arg(QLatin1String(catalogue), language);
}

} // namespace

QString uiLanguage()
{
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(name);
        // An empty variable counts as unset, and the next one is tried.
        if (!locale.isEmpty())
            break;
    }
    const QString language = languageOf(locale);
    QStringList wanted;
    if (!isPlain(language) && !locale.isEmpty())
        for (const QString& entry :
             qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts))
            wanted << languageOf(entry);
    // The locale's own language comes last, as the fallback after the LANGUAGE entries.
    wanted << language;
    for (const QString& w : wanted) {
        // Tested before the file lookup, as English has no catalogue to find; "en:sv" therefore
        // stops at English.
        if (isPlain(w) || w == QLatin1String("en"))
            return QStringLiteral("en");
        if (QFile::exists(translationFile(w)))
            return w;
    }
    return QStringLiteral("sv");
}

void installUiTranslation(QCoreApplication& app)
{
    installUiTranslation(app, uiLanguage());
}

void installUiTranslation(QCoreApplication& app, const QString& language)
{
    if (language == QLatin1String("en"))
        return;
    for (const char* catalogue : catalogues) {
        auto* translator = new QTranslator(&app);
        // Each catalogue stands alone: if one fails to load, its translator is deleted and the
        // other still applies. Installed translators belong to the application and live as long as
        // it does.
        if (translator->load(translationFile(language, catalogue)))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace ljudora
