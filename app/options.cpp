/*
 * Turns the arguments of the game executable into an Options value in one pass from left to right,
 * starting from the defaults and throwing std::invalid_argument at the first bad one. ParseInt and
 * ParseFloat check the numbers, and a flag that needs a value takes the argument after it. A
 * repeated flag replaces its earlier value. The safe area is compared with the screen size only
 * after the loop, because the two flags may come in either order.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace torvane::app {

namespace {

int ParseInt(const std::string& flag, const std::string& v, int min) {
  int out = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // from_chars skips no spaces and reports empty or overflowing text through ec. The end pointer
  // must reach the end of the text: "12px" stops at the p and is refused.
  if (ec != std::errc() || p != v.data() + v.size() || out < min)
    throw std::invalid_argument(flag + " expects a whole number of at least " +
                                std::to_string(min) + ", got \"" + v + "\"");
  return out;
}

float ParseFloat(const std::string& flag, const std::string& v) {
  try {
    size_t used = 0;
    const float f = std::stof(v, &used);
    // stof also accepts "inf" and "nan", which isfinite refuses; "0.02s" uses only 4 of its 5
    // characters. The throw lands in the handler just below, so every failure gives the same
    // message.
    if (used != v.size() || !std::isfinite(f) || f <= 0) throw std::invalid_argument("");
    return f;
  } catch (const std::exception&) {
    throw std::invalid_argument(flag + " expects a positive number of seconds, got \"" + v + "\"");
  }
}

}  // namespace

std::string UsageText() {
  return "usage: torvane [options]\n"
         "  --headless            run without window or sound\n"
         "  --frames N            stop after N frames\n"
         "  --fixed-dt S          seconds per frame (default 1/60)\n"
         "  --screen WxH          screen size in pixels for headless runs (default 1080x1920)\n"
         "  --safe-area X,Y,W,H   safe area in pixels (default: the whole screen)\n"
         "  --stage N             play stage N (default: a window resumes the player's stage,\n"
         "                        a headless run plays stage 1)\n"
         "  --scene NAME          scene to load instead of a stage\n"
         "  --content DIR         content folder (default: ./content)\n"
         "  --authoring           run as the authoring tool (F2: the services panel)\n"
         "  --script FILE         timed input steps (JSON)\n"
         "  --play-record FILE    play a record file back from the first frame\n"
         "  --dump-state FILE|-   write the stage state as JSON when the run ends\n"
         "  --screenshot FILE     write a PNG of the last frame\n"
         "  --help, --version\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      // Moves i on to the value, so the loop's own step then passes it by.
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      o.frames = ParseInt(a, value(), 0);
    } else if (a == "--fixed-dt") {
      o.fixed_dt = ParseFloat(a, value());
      // Records that the flag was given, since a value equal to the default could not show it.
      o.fixed_dt_set = true;
    } else if (a == "--stage") {
      o.stage = ParseInt(a, value(), 1);
    } else if (a == "--scene") {
      o.scene = value();
      o.scene_set = true;
      if (o.scene.empty() || o.scene.find('/') != std::string::npos ||
          o.scene.find("..") != std::string::npos)
        throw std::invalid_argument("--scene expects a scene name, got \"" + o.scene + "\"");
    } else if (a == "--content") {
      o.content = value();
    } else if (a == "--authoring") {
      o.authoring = true;
    } else if (a == "--screen") {
      const std::string& v = value();
      const size_t x = v.find('x');
      if (x == std::string::npos)
        throw std::invalid_argument("--screen expects WxH, got \"" + v + "\"");
      o.screen_w = ParseInt(a, v.substr(0, x), 1);
      o.screen_h = ParseInt(a, v.substr(x + 1), 1);
    } else if (a == "--safe-area") {
      const std::string& v = value();
      std::vector<float> parts;
      std::stringstream ss(v);
      std::string item;
      // Each piece between commas must be a number to its last character. Signs are allowed here,
      // and the range is checked after the loop.
      while (std::getline(ss, item, ',')) {
        try {
          size_t used = 0;
          parts.push_back(std::stof(item, &used));
          if (used != item.size()) throw std::invalid_argument("");
        } catch (const std::exception&) {
          throw std::invalid_argument("--safe-area expects X,Y,W,H, got \"" + v + "\"");
        }
      }
      if (parts.size() != 4 || parts[2] <= 0 || parts[3] <= 0)
        throw std::invalid_argument("--safe-area expects X,Y,W,H with a positive size, got \"" + v +
                                    "\"");
      o.safe_area = parts;
    } else if (a == "--script") {
      o.script = value();
    } else if (a == "--play-record") {
      o.play_record = value();
    } else if (a == "--dump-state") {
      o.dump_state = value();
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      throw std::invalid_argument("unknown argument \"" + a + "\" (see --help)");
    }
  }
  // The edges may touch the screen's: 0,100,1080,1820 fits 1080x1920 because 100 + 1820 is exactly
  // 1920, while a y of 101 is refused.
  if (o.safe_area) {
    const auto& a = *o.safe_area;
    if (a[0] < 0 || a[1] < 0 || a[0] + a[2] > o.screen_w || a[1] + a[3] > o.screen_h)
      throw std::invalid_argument("--safe-area must lie within the screen (" +
                                  std::to_string(o.screen_w) + "x" + std::to_string(o.screen_h) +
                                  ")");
  }
  return o;
}

}  // namespace torvane::app
