#include "weather/decode/stoppable_xml_parse.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/core.h"

namespace {

// Between two looks at the stop request.
constexpr std::size_t copyPiece = 64u * 1024u;

void* allocateUnlessStopped(std::size_t size) {
    return taskStopRequested() ? nullptr : std::malloc(size);
}

void deallocate(void* block) {
    std::free(block);
}

} // namespace

void useStopAwareXmlMemory() {
    // Made once, before any parse that went through here; memory from the parser's own
    // functions (malloc) is freed the same way.
    static const bool installed = [] {
        pugi::set_memory_management_functions(allocateUnlessStopped, deallocate);
        return true;
    }();
    (void)installed;
}

bool parseXmlUnlessStopped(std::string_view text, ParsedXml& parsed) {
    useStopAwareXmlMemory();
    const std::size_t size = std::min(text.find('\0'), text.size());
    // Not zeroed: each piece's new memory is first touched by its copy.
    parsed.text.reset(new char[size + 1]);
    for (std::size_t at = 0; at < size; at += copyPiece) {
        if (taskStopRequested()) {
            return false;
        }
        std::memcpy(parsed.text.get() + at, text.data() + at, std::min(copyPiece, size - at));
    }
    parsed.text[size] = '\0';
    const pugi::xml_parse_result result = parsed.document.load_buffer_inplace(
        parsed.text.get(), size, pugi::parse_default, pugi::encoding_utf8);
    return !(result.status == pugi::status_out_of_memory && taskStopRequested());
}
