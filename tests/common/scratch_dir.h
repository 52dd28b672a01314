#pragma once
// A folder of the running test's own under the temp folder, removed with everything in it when
// the test ends, passed or failed: parallel tests never share a file name.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace torvane_test {

class ScratchDir {
 public:
  ScratchDir() {
    std::string stem = "torvane";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
      stem += std::string("-") + info->test_suite_name() + "." + info->name();
    for (char& c : stem)
      if (c == '/' || c == ' ') c = '_';
    if (stem.size() > 120) stem.resize(120);
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), pattern);
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a file in the folder (not created).
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Writes a file in the folder and returns its path.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace torvane_test
