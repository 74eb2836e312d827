// Feeds the talk pass arbitrary UTF-16 text, several passes in a row, on plain cells and a
// player that can fail at a chosen call, and checks what must always hold against a second,
// plain model of the reading rules (support/ReadingRules.h).
//
// Input: byte 0 chooses the failing player call (0: none), the rest is UTF-16LE text in
// which U+FFFF separates the passes.

#include "Error.h"
#include "ReaderText.h"
#include "TalkPass.h"
#include "support/ReadingRules.h"
#include "support/RecordingPlayer.h"

#include <cstdint>
#include <cstdlib>

using namespace ljudora;
using namespace ljudora::test;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int failAt = data[0];
    QString all;
    for (size_t i = 1; i + 1 < size; i += 2)
        all.append(QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8))));
    const QStringList texts = all.split(QChar(0xffff));

    PlainTalkState state;
    RecordingTextBox box;
    RecordingPlayer player;
    player.failAtCall = failAt;
    TalkPass pass(state.cells(), box, player);

    QString paper;
    for (const QString& text : texts) {
        const int callsBefore = static_cast<int>(player.calls.size());
        const qsizetype appendedBefore = player.appended.size();
        const int playsBefore = player.plays;
        box.value = text;
        bool failed = false;
        try {
            pass.run();
        } catch (const PlayerError&) {
            failed = true;
        }
        const QStringList expected = readingKeys(text);
        const QStringList appended = player.appendedKeys().mid(appendedBefore);
        const QString gained = toQString(state.paper.text()).mid(paper.size());
        require(toQString(state.paper.text()).startsWith(paper));
        if (failed) {
            require(failAt > callsBefore);
            require(appended == expected.mid(0, appended.size()));
            require(text.startsWith(gained)); // the sentinel never reaches the paper
            pass.abandon();
            require(box.value == text); // the sentinel taken back
            player.failAtCall = 0;
        } else {
            require(appended == expected);
            require(gained == text);
            require(player.plays == playsBefore + (text.isEmpty() ? 0 : 1));
            if (!text.isEmpty())
                require(box.value.isEmpty());
        }
        for (const QString& key : appended)
            require(key != u" ");
        require(toQString(state.position.text()) == u"1");
        require(toQString(state.prepared.text()) == u"0");
        paper = toQString(state.paper.text());
    }
    return 0;
}
