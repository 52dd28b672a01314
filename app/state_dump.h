#pragma once
// The stage's state as JSON, for scripted runs (--dump-state) and their tests: frame and time, the
// game state, the order row, the stock, every piece and plate, the panels, the time scale and
// audio.

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class SceneObject;
}

namespace torvane::app {

// Reads the loaded scenes; parts that the scene lacks (no controller yet, no audio manager) are
// null.
nlohmann::json DumpState();

// The piece whose uid (its path when it came to life, as the dump gives it) is `uid`, or nullptr.
engine::SceneObject* FindPieceByUid(const std::string& uid);

// Writes the dump to a file atomically, or to standard output for "-". Throws std::runtime_error
// naming the file when it cannot be written.
void WriteStateDump(const nlohmann::json& dump, const std::string& fileOrDash);

}  // namespace torvane::app
