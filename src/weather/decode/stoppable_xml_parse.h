#pragma once
// An XML parse that a stop request (taskStopRequested) ends a moment after it is asked. The parser
// itself cannot be asked to stop, but it asks for memory every few hundred nodes: while a stop is
// asked it gets none and ends, as out of memory. It parses a copy of the text, made piece by
// piece with a look at the request between pieces: a copy of 16 MB into new memory alone took up
// to 0.15 s on a busy machine.

#include <memory>
#include <pugixml.hpp>
#include <string_view>

struct ParsedXml {
    std::unique_ptr<char[]> text; // the copy the document lies in
    pugi::xml_document document;
};

// Parses text up to its first NUL byte, as a C string reads, with the parser's default options.
// Returns false when a stop request ended the copy or the parse; parsed then holds part at most.
bool parseXmlUnlessStopped(std::string_view text, ParsedXml& parsed);

// Any thread, before each parse; installs the parser's memory functions once. The parse above
// calls it.
void useStopAwareXmlMemory();
