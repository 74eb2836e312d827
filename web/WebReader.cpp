/*
 * Runs talk passes for the page and notes which clip goes with which stretch of paper. talk()
 * marks the paper's end and runs the pass, which calls back into newMedia(), appendItem() and
 * play(). Each item moves the mark on, so the stretches join up.
 */
#include "WebReader.h"

#include "Error.h"

#include <memory>

namespace ljudora::web {

namespace {
struct Item final : MediaItem
{
    explicit Item(std::u16string p) : path(std::move(p)) {}
    std::u16string sourcePath() const override { return path; }
    std::u16string path;
};

std::u16string utf16FromUtf8Ascii(const char* text)
{
    // Messages of the reader are ASCII apart from quoted text; the page shows them as they come.
    std::u16string out;
    for (const char* c = text; *c; ++c)
        out += static_cast<char16_t>(static_cast<unsigned char>(*c));
    return out;
}
} // namespace

WebReader::Pass WebReader::talk(const std::u16string& text)
{
    current_ = {};
    written_ = cells_.paper.text().size();
    box_.setText(text);
    try {
        pass_.run();
    } catch (const Error& e) {
        // Takes the sentinel back so the next pass can start; items queued before the failure stay
        // in the answer.
        pass_.abandon();
        current_.error = utf16FromUtf8Ascii(e.what());
    }
    return std::move(current_);
}

void WebReader::clearPaper()
{
    clear();
    cells_.paper.setText({});
}

MediaItemPtr WebReader::newMedia(const std::u16string& path)
{
    return std::make_shared<Item>(path);
}

void WebReader::clear()
{
    written_ = 0;
}

void WebReader::appendItem(const MediaItemPtr& item)
{
    // With the mark at 3 and the paper now 5 long, the item gets start 3 and length 2.
    const std::size_t end = cells_.paper.text().size();
    current_.queued.push_back({item->sourcePath(), written_, end - written_});
    written_ = end;
}

void WebReader::play()
{
    current_.played = true;
}

} // namespace ljudora::web
