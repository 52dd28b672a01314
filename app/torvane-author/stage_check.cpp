/*
 * Runs the solve and validate commands on stage scenes. Both parse their arguments, turn a scene
 * argument into a content folder and a name, load the scene to read its board and give that to the
 * solver. Solve then outputs the winning taps as a script; validate adds the board checks and,
 * when there is a solution, plays it in the real game as a child process and judges by the state
 * dump. Status 2 means the command could not be carried out, 1 a negative finding and 0 success.
 */
#include "app/torvane-author/stage_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/atomic_file.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/authoring/board.h"
#include "game/authoring/solver.h"
#include "game/authoring/validator.h"

namespace fs = std::filesystem;
using namespace Torvane::authoring;

extern char** environ;

namespace {

int Fail(const std::string& msg) {
  std::fprintf(stderr, "torvane-author: %s\n", msg.c_str());
  return 2;
}

// Filled by Parse. The default content folder is relative to the working directory, an empty out
// means standard output, and the time limit is in seconds for each scene.
struct StageArgs {
  std::string content = "content";
  std::vector<std::string> scenes;
  std::string out;
  double timeLimit = 20;
  bool play = true;
};

// A scene is a name under the content folder's Scenes/, or a scene file (whose content folder is
// the one above its own).
bool ResolveScene(const std::string& arg, const StageArgs& a, std::string& content,
                  std::string& name, std::string& error) {
  std::error_code ec;
  content = a.content;
  name = arg;
  if (arg.size() > 5 && arg.ends_with(".json")) {
    if (!fs::is_regular_file(arg, ec)) {
      error = arg + ": no such scene file";
      return false;
    }
    // Made absolute first, so that even Scenes/A.json has a folder two levels up. The result
    // replaces any --content value for this scene.
    const fs::path p = fs::absolute(arg, ec);
    content = p.parent_path().parent_path().string();
    name = p.stem().string();
  }
  if (!fs::is_directory(content, ec)) {
    error = "content folder \"" + content + "\" does not exist";
    return false;
  }
  // Scenes are loaded by name, so this holds for file arguments too: x/Levels/A.json becomes scene
  // A of x and needs x/Scenes/A.json.
  if (!fs::is_regular_file(fs::path(content) / "Scenes" / (name + ".json"), ec)) {
    error = name + ": no such scene in " + content + "/Scenes";
    return false;
  }
  return true;
}

bool Parse(const std::vector<std::string>& args, bool solve, StageArgs& a, std::string& error) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& s = args[i];
    // Takes the next argument even if it begins with a dash, and moves i past it so the loop does
    // not read it again.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = s + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (s == "--content") {
      if (!value(a.content)) return false;
    } else if (s == "--time-limit") {
      if (!value(v)) return false;
      char* end = nullptr;
      a.timeLimit = std::strtod(v.c_str(), &end);
      // *end refuses trailing text such as "20s". The negated comparison refuses zero, negative
      // numbers and NaN, and an empty value as well, since that parses as 0.
      if (!end || *end || !(a.timeLimit > 0) || a.timeLimit > 86400) {
        error = "--time-limit needs a number of seconds";
        return false;
      }
    } else if (solve && (s == "--out" || s == "-o")) {
      if (!value(a.out)) return false;
    } else if (!solve && s == "--no-play") {
      a.play = false;
    } else if (!s.empty() && s[0] == '-') {
      error = "unknown option \"" + s + "\"";
      return false;
    } else {
      a.scenes.push_back(s);
    }
  }
  if (a.scenes.empty()) {
    error = std::string(solve ? "solve" : "validate") + " needs a scene";
    return false;
  }
  if (solve && a.scenes.size() > 1) {
    error = "solve takes one scene";
    return false;
  }
  return true;
}

// Loads the scene headless and lets its stage assemble, then reads its board.
Board LoadBoard(const std::string& content, const std::string& name) {
  engine::Application::set_contentPath(content);
  // Ends with this function, so each scene of a validate run gets a fresh runtime.
  engine::Runtime rt;
  engine::content::InstallSceneResolver();
  engine::SceneManager::LoadSceneNow(name);
  for (int i = 0; i < 2; ++i) rt.Step(1.0f / 60);
  return ReadBoard();
}

// Runs the game headless on the script; true when the stage ends cleared.
bool PlaysToAClear(const std::string& content, const std::string& name, const std::string& script,
                   int frames, std::string& why) {
  // The link leads to the running program itself, so the game is found beside it whatever the
  // working directory or PATH.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path game = self.parent_path() / "torvane";
  std::error_code ec;
  if (!fs::is_regular_file(game, ec)) {
    why = "the game (" + game.string() + ") is not beside the authoring tool";
    return false;
  }
  // The process id keeps validators running at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("torvane-validate-" + std::to_string(getpid()));
  fs::create_directories(dir, ec);
  const fs::path scriptFile = dir / "solution.json", dumpFile = dir / "state.json";
  if (!engine::WriteFileAtomically(scriptFile.string(), script)) {
    why = "cannot write " + scriptFile.string();
    return false;
  }
  std::vector<std::string> argv = {
      game.string(),  "--headless",     "--content",         content,    "--scene",
      name,           "--script",       scriptFile.string(), "--frames", std::to_string(frames),
      "--dump-state", dumpFile.string()};
  // posix_spawn takes a null-terminated array of char pointers. These point into the strings of
  // argv, which must stay unchanged until the call is done.
  std::vector<char*> cargv;
  for (auto& s : argv) cargv.push_back(s.data());
  cargv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  // The game's own summary line is not one of the validator's.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  // posix_spawn returns 0 on success and an error number otherwise, so waitpid runs only when
  // there is a child. It blocks until the game has ended and its dump can be read.
  const bool ran = posix_spawn(&pid, game.c_str(), &quiet, nullptr, cargv.data(), environ) == 0 &&
                   waitpid(pid, &status, 0) == pid;
  posix_spawn_file_actions_destroy(&quiet);
  std::string state;
  // The dump counts only after a normal exit with status 0; otherwise state stays empty and the
  // stage is not taken as cleared.
  if (ran && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::ifstream in(dumpFile);
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, a missing, empty or broken dump gives a discarded value instead
    // of a throw.
    const auto dump = nlohmann::json::parse(ss.str(), nullptr, false);
    if (!dump.is_discarded() && dump.contains("gameState"))
      state = dump["gameState"].get<std::string>();
  }
  // Done before the verdict, so that neither return below leaves the files behind.
  fs::remove_all(dir, ec);
  if (state == "GameClear") return true;
  why = !ran ? "the game could not be started"
             : (state.empty() ? "the game ended with status " + std::to_string(WEXITSTATUS(status))
                              : "playing it ends in " + state);
  return false;
}

const char* OutcomeText(SolveResult::Outcome o) {
  switch (o) {
    case SolveResult::Outcome::Solved:
      return "solved";
    case SolveResult::Outcome::NoSolution:
      return "no winning sequence exists";
    case SolveResult::Outcome::TimedOut:
      return "no winning sequence found within the time limit";
  }
  return "";
}

}  // namespace

int RunSolve(const std::vector<std::string>& args) {
  StageArgs a;
  std::string error, content, name;
  // The order matters: scenes[0] is touched only once Parse has made sure that there is exactly
  // one.
  if (!Parse(args, true, a, error) || !ResolveScene(a.scenes[0], a, content, name, error))
    return Fail(error);
  Board b;
  try {
    b = LoadBoard(content, name);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  const SolveResult r = Solve(b, a.timeLimit);
  // Running out of time also ends here with status 1, though only the message tells it from a
  // proof that no solution exists.
  if (r.outcome != SolveResult::Outcome::Solved) {
    std::fprintf(stderr, "%s: %s (%lld states searched in %.2f s)\n", name.c_str(),
                 OutcomeText(r.outcome), r.states, r.seconds);
    return 1;
  }
  const std::string script = ScriptFor(b, r.taps);
  if (a.out.empty()) {
    std::fputs(script.c_str(), stdout);
  } else if (!engine::WriteFileAtomically(a.out, script)) {
    return Fail("cannot write " + a.out);
  }
  // Goes to standard error, so that standard output holds nothing but the script and can be
  // redirected to a file.
  std::fprintf(stderr, "%s: solved in %zu taps (%lld states searched in %.2f s)\n", name.c_str(),
               r.taps.size(), r.states, r.seconds);
  return 0;
}

int RunValidate(const std::vector<std::string>& args) {
  StageArgs a;
  std::string error;
  if (!Parse(args, false, a, error)) return Fail(error);
  int problems = 0;
  for (const std::string& scene : a.scenes) {
    std::string content, name;
    // One scene that cannot be resolved or loaded ends the whole run with status 2, even if
    // earlier scenes have already printed their results.
    if (!ResolveScene(scene, a, content, name, error)) return Fail(error);
    Board b;
    try {
      b = LoadBoard(content, name);
    } catch (const std::exception& e) {
      return Fail(e.what());
    }
    std::vector<std::string> lines;
    const SolveResult r = Solve(b, a.timeLimit);
    const bool solved = r.outcome == SolveResult::Outcome::Solved;
    for (auto& l : CheckBoard(b)) lines.push_back(l);
    // A timeout counts as a problem just as a missing solution does. There are no winning taps
    // then, so nothing is played.
    if (!solved) {
      lines.push_back(std::string(OutcomeText(r.outcome)) + " (" + std::to_string(r.states) +
                      " states searched)");
    } else if (a.play) {
      int frames = 0;
      const std::string script = ScriptFor(b, r.taps, &frames);
      std::string why;
      // The game runs 600 frames beyond the count from ScriptFor, so that it can go on after the
      // script: a count of 900 gives 1500.
      if (!PlaysToAClear(content, name, script, frames + 600, why))
        lines.push_back("the solver's sequence does not clear the stage when played: " + why);
    }
    for (const auto& l : lines) std::printf("%s: %s\n", name.c_str(), l.c_str());
    // Printed only when no check found anything. With --no-play it rests on the board checks and
    // the solver alone.
    if (lines.empty())
      std::printf(
          "%s: ok (%zu pieces, %zu orders, stock %d; won in %zu taps, %lld states, %.2f s)\n",
          name.c_str(), b.pieces.size(), b.orders.size(), b.stockCount, r.taps.size(), r.states,
          r.seconds);
    problems += static_cast<int>(lines.size());
  }
  return problems ? 1 : 0;
}
