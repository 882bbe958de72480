// fontpack: packs a TrueType font into the GUI library's compressed font format (stb_compress)
// and writes it as a C++ source file that defines one byte array and its size.
// Usage: fontpack INPUT.ttf OUTPUT.cpp ARRAY_NAME HEADER
// The output includes HEADER, which declares the array and its size.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// From libstb (stb.h): the format's compressor; returns the packed length.
extern "C" unsigned int stb_compress(unsigned char* out, unsigned char* in, unsigned int length);

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "fontpack: %s\n", message.c_str());
    return 1;
}

bool isIdentifier(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
        return false;
    }
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        return fail("usage: fontpack INPUT.ttf OUTPUT.cpp ARRAY_NAME HEADER");
    }
    const std::string input = argv[1], output = argv[2], name = argv[3], header = argv[4];
    if (!isIdentifier(name)) {
        return fail("the array name must be a C++ identifier");
    }
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        return fail("cannot read " + input + " (scripts/setup fetches it)");
    }
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // A TrueType file starts with version 1.0 (00 01 00 00) or "true".
    const bool trueType = font.size() > 12 &&
                          ((font[0] == 0 && font[1] == 1 && font[2] == 0 && font[3] == 0) ||
                           (font[0] == 't' && font[1] == 'r' && font[2] == 'u' && font[3] == 'e'));
    if (!trueType || font.size() > 64u * 1024 * 1024) {
        return fail(input + " is not a TrueType font");
    }
    // The compressor's worst case, as the format's own tools size it.
    std::vector<unsigned char> packed(font.size() + 512 + (font.size() >> 2) + sizeof(int));
    const unsigned int length =
        stb_compress(packed.data(), font.data(), static_cast<unsigned int>(font.size()));
    if (length == 0 || length > packed.size()) {
        return fail("compression failed");
    }

    const std::string temporary = output + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        return fail("cannot write " + output);
    }
    std::fprintf(out,
                 "// Generated at build time by tools/fontpack from %s; do not edit.\n"
                 "#include \"%s\"\n\n"
                 "const unsigned int %sSize = %u;\n"
                 "alignas(4) const unsigned char %s[%u] = {",
                 input.substr(input.find_last_of('/') + 1).c_str(), header.c_str(), name.c_str(),
                 length, name.c_str(), length);
    for (unsigned int i = 0; i < length; ++i) {
        std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n    " : "", packed[i]);
    }
    std::fprintf(out, "\n};\n");
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::remove(temporary.c_str());
        return fail("cannot write " + output);
    }
    std::printf("fontpack: %s: %zu bytes packed into %u\n", input.c_str(), font.size(), length);
    return 0;
}
