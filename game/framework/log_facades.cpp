/*
 * Builds the message text for the log facades: indexed placeholders are filled in, colour tags are
 * put around a message, and lists are joined with commas.
 */
#include "game/framework/log_facades.h"

#include <algorithm>
#include <cctype>

namespace orv_log {

std::string FormatIndexed(const std::string& format, const std::vector<Text>& args) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      const size_t close = format.find('}', i);
      // The braces must hold at least one character, all digits, so {} and {0:F2} are copied as
      // they stand. With the argument a, {{0}} gives {a}: the outer braces are copied singly.
      if (close != std::string::npos && close > i + 1) {
        const std::string idx = format.substr(i + 1, close - i - 1);
        if (std::all_of(idx.begin(), idx.end(), [](unsigned char c) { return std::isdigit(c); })) {
          const size_t n = std::stoul(idx);
          if (n < args.size()) {
            out += args[n].str();
            i = close;
            continue;
          }
        }
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace orv_log

namespace OrvDebug::detail {

namespace {
// Indexed by the value of Color, so the order must match the enum: Red is 15 and picks the
// sixteenth name.
const char* kNames[] = {"Black", "Blue",      "Brown",  "Cyan",    "Darkblue", "Green",
                        "Grey",  "Lightblue", "Lime",   "Magenta", "Maroon",   "Navy",
                        "Olive", "Orange",    "Purple", "Red",     "Teal",     "Yellow"};
}

std::string ColorText(const std::string& msg, Color col) {
  std::string name = kNames[static_cast<int>(col)];
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return "<color=" + name + ">" + msg + "</color>";
}

std::string Join(std::initializer_list<orv_log::Text> args) {
  std::string out;
  bool first = true;
  for (const auto& a : args) {
    if (!first) out += ", ";
    out += a.str();
    first = false;
  }
  return out;
}

}  // namespace OrvDebug::detail
