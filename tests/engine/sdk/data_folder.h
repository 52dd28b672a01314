#pragma once
// A fresh data folder for one test, and a frame loop stepped at a fixed rate.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/sdk/sdk.h"

namespace torvane_test {

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("torvane_data_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::sdk::SetDataFolder(dir_.string());
  }
  void TearDown() override {
    engine::sdk::SetDataFolder("");
    std::filesystem::remove_all(dir_);
  }
  void WriteFile(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name) << text;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir_ / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Steps the runtime for game seconds at 100 frames a second.
 public:
  static void Run(engine::Runtime& rt, float seconds) {
    const int frames = static_cast<int>(seconds * 100 + 0.5f);
    for (int i = 0; i < frames; ++i) rt.Step(0.01f);
  }

 protected:
  std::filesystem::path dir_;
};

// Keys of the right forms (made up, never real ones).
inline std::string AdKey() {
  return std::string(80, 'a') + "-_Z09x";
}
inline std::string AttributionKey() {
  return std::string(28, 'K') + "0123";
}

}  // namespace torvane_test
