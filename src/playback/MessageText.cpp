#include "MessageText.h"

#include <QChar>

namespace ljudora {

namespace {
bool writtenAsCodePoint(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format: // the direction marks and overrides are all here
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Separator_Space: // a no-break or other blank reads as nothing at all
        return c != U' ';
    default:
        return false;
    }
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}
} // namespace

QString messageText(QStringView text, const std::function<bool(char32_t)>& shown)
{
    QString out;
    out.reserve(text.size());
    bool afterBase = false; // the last character was written as itself, and is no blank
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        char32_t c = unit.unicode();
        qsizetype units = 1;
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text[i + 1]);
            units = 2;
        }
        // A combining mark is drawn on what it follows: one with no letter of its own before
        // it would sit on the text around it.
        const bool loneMark = isMark(c) && !afterBase;
        if (writtenAsCodePoint(c) || loneMark || (shown && !shown(c))) {
            out += QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
            afterBase = false;
        } else {
            out += text.mid(i, units);
            afterBase = c != U' ';
        }
        i += units - 1;
    }
    return out;
}

} // namespace ljudora
