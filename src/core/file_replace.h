#pragma once
// Writing a file whole through a temporary file beside it, renamed over it: a reader, a crash or a
// full disk finds the old content or the new one, never a part.
//
// The temporary file is made new for every write. Whatever stands at its name (a file left by a
// crash, a link planted to another file, an empty folder) is removed first, and the creation
// refuses to open anything that stands there by then, so a write only ever lands in a file it
// made itself.

#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

enum class FlushToDisk : bool { No, Yes };

// Writes all of text to an open descriptor, going on after an interrupted or partial write.
std::error_code writeWholeText(int descriptor, std::string_view text);

// Creates path as a new file with the given permissions (less the umask) after removing what
// stood at the name, and writes text into it. On failure the new file is removed again and the
// error tells why; what stood at the name and could not be removed (a folder holding anything)
// is left as it is, and the error is the removal's ("Is a directory").
std::error_code writeNewFile(const std::string& path, std::string_view text, mode_t mode,
                             FlushToDisk flush);

// Writes text into "<path>.tmp" as writeNewFile does (permissions 0666 less the umask) and renames
// it over path. On failure path keeps its old content and no temporary file is left; failedAt,
// when given, gets the name the failure met (the temporary file, or path for the rename).
std::error_code replaceFileWhole(const std::string& path, std::string_view text, FlushToDisk flush,
                                 std::string* failedAt = nullptr);
