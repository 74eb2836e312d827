#include "TalkPass.h"

#include "CellNumbers.h"
#include "Error.h"

#include <array>
#include <cmath>
#include <limits>

namespace ljudora {

namespace {
const QString blank = QStringLiteral(" ");
const QString pauseKey = QStringLiteral("ms");
const QString letterC = QStringLiteral("c");
const QString letterK = QStringLiteral("k");

// One string per Latin-1 character, made once: reading a long text then allocates no string
// per character for the common keys.
template <typename Make> std::array<QString, 256> latin1Strings(Make make)
{
    std::array<QString, 256> all;
    for (char16_t c = 0; c < all.size(); ++c)
        all[c] = make(QString(QChar(c)));
    return all;
}

bool isLatin1Character(QStringView text)
{
    return text.size() == 1 && text.at(0).unicode() < 256;
}
} // namespace

QString TalkPass::clipPath(const QString& key)
{
    return QStringLiteral("bokst\u00e4ver\\") + key + QStringLiteral(".mp3");
}

QString TalkPass::cachedClipPath(const QString& key)
{
    static const auto latin1 = latin1Strings(&TalkPass::clipPath);
    static const QString pause = clipPath(pauseKey);
    if (isLatin1Character(key))
        return latin1[key.at(0).unicode()];
    if (key == pauseKey)
        return pause;
    return clipPath(key);
}

// The last character of the first `position` characters: past the end that is the last
// character of the text, before the start there is none.
QStringView TalkPass::characterAt(const QString& text, std::int32_t position)
{
    if (position <= 0 || text.isEmpty())
        return {};
    const qsizetype index = std::min<qsizetype>(position, text.size()) - 1;
    return QStringView(text).mid(index, 1);
}

QString TalkPass::keyText(QStringView character)
{
    static const auto latin1 = latin1Strings([](const QString& s) { return s; });
    if (isLatin1Character(character))
        return latin1[character.at(0).unicode()];
    return character.toString();
}

std::int32_t TalkPass::positionPlusOne() const
{
    const double next = std::nearbyint(readFloat(state_.position.text()) + 1.0);
    if (next > std::numeric_limits<std::int32_t>::max())
        throw ConversionError(QStringLiteral("position out of range"));
    return static_cast<std::int32_t>(next);
}

void TalkPass::advancePosition()
{
    state_.position.setText(floatText(readFloat(state_.position.text()) + 1.0));
}

void TalkPass::run()
{
    if (textBox_.text().isEmpty())
        return;

    addedSentinel_ = false;
    if (readFloat(state_.prepared.text()) == 0) {
        textBox_.setText(textBox_.text() + blank);
        addedSentinel_ = true;
        state_.prepared.setText(QStringLiteral("1"));
    }

    qsizetype lengthWritten = -1;
    QString lengthText;
    while (state_.length.text() != state_.position.text()) {
        const QString text = textBox_.text();
        if (text.size() > std::numeric_limits<std::int32_t>::max())
            throw ConversionError(QStringLiteral("text too long"));
        if (text.size() != lengthWritten) { // the same text gives the same length text
            lengthWritten = text.size();
            lengthText = wholeNumberText(lengthWritten);
        }
        state_.length.setText(lengthText);
        state_.clipKey.setText(keyText(characterAt(text, readInt32(state_.position.text()))));

        if (state_.clipKey.text() == letterC && characterAt(text, positionPlusOne()) == letterK) {
            state_.paper.append(letterC);
            state_.clipKey.setText(letterK);
            advancePosition();
        }

        if (state_.clipKey.text() != blank) {
            const QString key = state_.clipKey.text();
            if (characterAt(text, positionPlusOne()) == key) {
                state_.paper.append(key);
                advancePosition();
            }
            state_.paper.append(key);
        } else {
            state_.paper.append(blank);
            state_.clipKey.setText(pauseKey);
        }

        const MediaItemPtr item = player_.newMedia(cachedClipPath(state_.clipKey.text()));
        player_.currentPlaylist().appendItem(item);
        advancePosition();

        if (state_.position.text() == state_.length.text()) {
            player_.controls().play();
            break;
        }
    }

    restoreIdleState(state_);
    addedSentinel_ = false;
    textBox_.setText(QString());
    textBox_.giveFocus();
}

void TalkPass::abandon()
{
    if (addedSentinel_) {
        const QString text = textBox_.text();
        if (text.endsWith(blank))
            textBox_.setText(text.chopped(1));
        addedSentinel_ = false;
    }
    restoreIdleState(state_);
}

} // namespace ljudora
