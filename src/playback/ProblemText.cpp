/*
 * Translates a problem text by matching its opening words against a fixed table of English reasons
 * and swapping in the Swedish, so the English keys must match the reasons' exact wording and case.
 */
#include "ProblemText.h"

#include <iterator>

namespace ljudora {

// The result is a string of its own, so the viewed text need only live until the call returns.
QString problemInSwedish(QStringView problem)
{
    // Longest first where one begins another ("not readable", "folder not readable").
    static const std::pair<const char16_t*, const char16_t*> reasons[] = {
        {u"folder not readable", u"mappen g\u00e5r inte att l\u00e4sa"},
        {u"clip folder not found", u"mappen finns inte"},
        {u"not found", u"finns inte"},
        {u"not a file name", u"\u00e4r inget filnamn"},
        {u"a symbolic link", u"\u00e4r en symbolisk l\u00e4nk"},
        {u"not readable", u"g\u00e5r inte att l\u00e4sa"},
        {u"not a regular file", u"\u00e4r ingen vanlig fil"},
        {u"changed while being opened", u"\u00e4ndrades medan den \u00f6ppnades"},
        {u"empty file", u"filen \u00e4r tom"},
        {u"too large for a clip", u"f\u00f6r stor f\u00f6r ett ljud"},
        {u"too long for a clip", u"f\u00f6r l\u00e5ng f\u00f6r ett ljud"},
        {u"unsupported MP3 format", u"MP3-formatet st\u00f6ds inte"},
        {u"format changes inside the file", u"formatet \u00e4ndras inne i filen"},
        {u"no audio in the file", u"inget ljud i filen"},
        {u"not an MP3 file", u"ingen MP3-fil"},
        {u"decoder unavailable", u"avkodaren saknas"},
        {u"out of memory", u"minnet r\u00e4cker inte"},
        {u"player closed", u"spelaren \u00e4r st\u00e4ngd"},
    };
    // The first match wins: "not found: a.mp3" fails the earlier keys, matches "not found" and
    // gives "finns inte: a.mp3". With nothing after the key, the Swedish stands alone.
    for (const auto& [english, swedish] : reasons) {
        const QStringView key(english);
        if (problem.startsWith(key))
            return QString::fromUtf16(swedish) + problem.mid(key.size()).toString();
    }
    // A reason missing from the table stays in its own words, and an empty text stays empty.
    return problem.toString();
}

} // namespace ljudora
