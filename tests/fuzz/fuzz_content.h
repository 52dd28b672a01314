#pragma once
// Shared by the fuzz targets: a scratch content folder that links the shipped content, so that a
// fuzzed file can name shipped templates and assets, and writing the input where a loader reads it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <stdlib.h>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace torvane_fuzz {

namespace fs = std::filesystem;

// The scratch content folder, made once per process: Scenes, Templates and Data hold links to the
// shipped files, Resources links the shipped folder. Logging goes nowhere (it only slows runs).
inline const fs::path& ContentDir() {
  static const fs::path dir = [] {
    static char tmpl[] = "/tmp/torvane-fuzz-XXXXXX";  // outlives the path, for the clean-up
    const fs::path d = ::mkdtemp(tmpl);
    const fs::path shipped = TORVANE_SOURCE_DIR "/content";
    for (const char* sub : {"Scenes", "Templates", "Data"}) {
      fs::create_directories(d / sub);
      for (const auto& e : fs::directory_iterator(shipped / sub))
        fs::create_symlink(e.path(), d / sub / e.path().filename());
    }
    fs::create_directory_symlink(shipped / "Resources", d / "Resources");
    std::ofstream(d / "Scenes" / "Empty.json") << R"({"objects": []})";
    engine::Log::SetSink([](const engine::LogEntry&) {});
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(tmpl, ec);
    });
    engine::Application::set_contentPath(d.string());
    return d;
  }();
  return dir;
}

// Writes the input to a file below the scratch content folder and returns its path.
inline std::string WriteInput(const std::string& relative, const uint8_t* data, size_t size) {
  const fs::path p = ContentDir() / relative;
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return p.string();
}

}  // namespace torvane_fuzz
