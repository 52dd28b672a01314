#pragma once
// Writing a whole file so that a crash never leaves it half written.

#include <string>

namespace engine {

// Writes text to path through a temporary file beside it and a rename, so readers see the old
// file or the new one, never a mix. A path that names something other than a regular file (a
// device such as /dev/null or /dev/stdout, a pipe) is written in place: renaming over it would
// replace the device. Each write has a temporary of its own, so concurrent writers of one path
// never tear each other's files; a writer killed mid-write leaves no temporary behind (or one that
// the next write of the path removes). Returns false on failure, with the reason ("No such file
// or directory", "No space left on device") in *error when given, else logged.
bool WriteFileAtomically(const std::string& path, const std::string& text,
                         std::string* error = nullptr);

}  // namespace engine
