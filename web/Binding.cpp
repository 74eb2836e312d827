// The reader as the page sees it: talk(text) runs one pass and answers with what to play.

#include "WebReader.h"

#include <emscripten/bind.h>

using namespace emscripten;
using ljudora::web::WebReader;

namespace {

// A free function taking the reader first, which embind can bind as a method of the class. It
// turns the C++ answer into plain JavaScript objects.
val talk(WebReader& reader, const std::u16string& text)
{
    const WebReader::Pass pass = reader.talk(text);
    val queued = val::array();
    for (const WebReader::Queued& q : pass.queued) {
        val item = val::object();
        item.set("clipPath", q.clipPath);
        // Passed as doubles so that the page gets ordinary numbers.
        item.set("paperStart", static_cast<double>(q.paperStart));
        item.set("paperLength", static_cast<double>(q.paperLength));
        queued.call<void>("push", item);
    }
    val result = val::object();
    result.set("queued", queued);
    result.set("played", pass.played);
    result.set("error", pass.error);
    // Read after the pass has ended, so both texts include what it wrote, emptied or put back.
    result.set("paper", reader.paper());
    result.set("box", reader.box());
    return result;
}

} // namespace

EMSCRIPTEN_BINDINGS(ljudora_reader)
{
    class_<WebReader>("Reader")
        .constructor<>()
        .function("talk", &talk)
        .function("clearPaper", &WebReader::clearPaper)
        .function("paper", &WebReader::paper);
}
