#include "engine/core/atomic_file.h"

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
bool Failed(const std::string& why, std::string* error) {
  if (error)
    *error = why;
  else
    Log::Error(why);
  return false;
}
}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
  std::error_code ec;
  const fs::path p(path);
  const fs::file_status st = fs::status(p, ec);
  if (fs::exists(st) && !fs::is_regular_file(st)) {
    std::ofstream out(p, std::ios::binary);
    out << text;
    out.flush();
    return out ? true : Failed("could not write " + path, error);
  }
  const fs::path tmp = p.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      fs::remove(tmp, ec);
      return Failed("could not write " + tmp.string(), error);
    }
  }
  fs::rename(tmp, p, ec);
  if (ec) {
    const std::string why = "could not replace " + path + ": " + ec.message();
    fs::remove(tmp, ec);
    return Failed(why, error);
  }
  return true;
}

}  // namespace engine
