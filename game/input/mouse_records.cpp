/*
 * Converts recordings to JSON text and parses that text back under strict checks. Writing uses
 * ordered_json, which keeps members in insertion order, and passes each float through Number.
 * Reading goes from file to text to a JSON tree, then ReadList walks each array and hands its
 * elements to a small lambda per record type. The checks end in Fail, so callers see one exception
 * type that carries the file and the JSON path. A result is returned only when both lists have
 * passed completely.
 */
#include "game/input/mouse_records.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/type_registry.h"

namespace Shared::OrvInput {

namespace {

using nlohmann::ordered_json;

// The double whose shortest form is the float's shortest form, so the text stays short ("0.1",
// not "0.10000000149011612") and reads back as the same float.
double ShortDouble(float f) {
  // The shortest form of a float is far below 32 characters, so there is room left for the
  // terminator.
  char buf[32];
  // Works on the float, not on a double: the shortest digits that identify 0.1f are "0.1".
  // to_chars writes no terminator, and strtod needs one.
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  *r.ptr = '\0';
  return std::strtod(buf, nullptr);
}

// The 1e15 limit keeps the cast well inside the range of long long. Values with a sign bit take
// the double path, which preserves negative zero: 2 is written as 2, 0.5 as 0.5 and -2 as -2.0.
ordered_json Number(float f) {
  // Whole numbers stay integers in the text ("0", not "0.0").
  if (std::isfinite(f) && f == std::trunc(f) && std::fabs(f) < 1e15f && !std::signbit(f))
    return static_cast<long long>(f);
  return ShortDouble(f);
}

// Parsed JSON text has no other kinds, so what is left after these tests is an object.
const char* TypeName(const nlohmann::json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "a boolean";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "an array";
  return "an object";
}

// Gives messages such as: run.json: /MoveRecords/3/Time: expected a number, found a string. An
// empty path means the root and is shown as "/". As it never returns, callers carry on after a
// check as if it had passed.
[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& what) {
  throw RecordFileError(file + ": " + (path.empty() ? "/" : path) + ": " + what);
}

// The result refers into the parsed tree and is valid only while the root lives. Callers check
// that obj is an object first; otherwise a wrong type would be reported as a missing member.
const nlohmann::json& Member(const nlohmann::json& obj, const char* name, const std::string& file,
                             const std::string& path) {
  auto it = obj.find(name);
  if (it == obj.end()) Fail(file, path, std::string("missing member \"") + name + "\"");
  return *it;
}

void ExpectObject(const nlohmann::json& v, const std::string& file, const std::string& path) {
  if (!v.is_object()) Fail(file, path, std::string("expected an object, found ") + TypeName(v));
}

// Accepts integers as well, since Number writes whole values that way. The range test comes after
// narrowing: 1e39 is a finite double but becomes infinity as a float, and is refused.
float ReadFloat(const nlohmann::json& v, const std::string& file, const std::string& path) {
  if (!v.is_number()) Fail(file, path, std::string("expected a number, found ") + TypeName(v));
  const double d = v.get<double>();
  const float f = static_cast<float>(d);
  if (!std::isfinite(f)) Fail(file, path, "number out of range");
  return f;
}

// Calls readOne with an element already known to be an object and with its path, such as
// /ClickRecords/3. One bad element throws and discards the whole list, so no partial recording
// gets out.
template <class Record, class ReadOne>
std::shared_ptr<std::vector<Record>> ReadList(const nlohmann::json& root, const char* name,
                                              const std::string& file, ReadOne readOne) {
  const std::string path = std::string("/") + name;
  const nlohmann::json& a = Member(root, name, file, "");
  if (!a.is_array()) Fail(file, path, std::string("expected an array, found ") + TypeName(a));
  auto out = std::make_shared<std::vector<Record>>();
  out->reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string at = path + "/" + std::to_string(i);
    ExpectObject(a[i], file, at);
    out->push_back(readOne(a[i], at));
  }
  return out;
}

}  // namespace

std::string WriteRecordsJson(const MouseRecords& records) {
  // Created explicitly as an array: a default JSON value is null, and with no samples it would be
  // written as null, which ReadList refuses.
  ordered_json clicks = ordered_json::array();
  if (records.ClickRecords)
    for (const MouseClickRecord& r : *records.ClickRecords) {
      ordered_json e;
      e["Time"] = Number(r.Time);
      e["IsLeftDown"] = r.IsLeftDown;
      clicks.push_back(std::move(e));
    }
  ordered_json moves = ordered_json::array();
  if (records.MoveRecords)
    for (const MouseMoveRecord& r : *records.MoveRecords) {
      ordered_json v;
      v["x"] = Number(r.Viewport.x);
      v["y"] = Number(r.Viewport.y);
      ordered_json e;
      e["Time"] = Number(r.Time);
      e["Viewport"] = std::move(v);
      moves.push_back(std::move(e));
    }
  ordered_json root;
  root["ClickRecords"] = std::move(clicks);
  root["MoveRecords"] = std::move(moves);
  return root.dump(2) + "\n";
}

MouseRecords ReadRecordsJson(const std::string& text, const std::string& file) {
  nlohmann::json root;
  // Turns the parser's exception into RecordFileError, so callers need to catch only that type for
  // a malformed file.
  try {
    root = engine::ParseJson(text, file);
  } catch (const engine::ContentError& e) {
    // "file: what", where what says where (a number beyond double range included).
    std::string what = e.what();
    // Removes a leading file name, because Fail adds it again. For "run.json" that is 8 characters
    // plus 2 for the colon and space.
    if (what.rfind(file + ": ", 0) == 0) what.erase(0, file.size() + 2);
    Fail(file, "", what);
  }
  ExpectObject(root, file, "");
  MouseRecords out;
  // Times are taken as they stand, without sorting or rebasing.
  out.ClickRecords = ReadList<MouseClickRecord>(
      root, "ClickRecords", file, [&](const nlohmann::json& e, const std::string& at) {
        MouseClickRecord r;
        // A missing member is reported at the record's path, a wrong type at the member's own
        // path.
        r.Time = ReadFloat(Member(e, "Time", file, at), file, at + "/Time");
        const nlohmann::json& down = Member(e, "IsLeftDown", file, at);
        if (!down.is_boolean())
          Fail(file, at + "/IsLeftDown",
               std::string("expected true or false, found ") + TypeName(down));
        r.IsLeftDown = down.get<bool>();
        return r;
      });
  out.MoveRecords = ReadList<MouseMoveRecord>(
      root, "MoveRecords", file, [&](const nlohmann::json& e, const std::string& at) {
        MouseMoveRecord r;
        r.Time = ReadFloat(Member(e, "Time", file, at), file, at + "/Time");
        const nlohmann::json& v = Member(e, "Viewport", file, at);
        ExpectObject(v, file, at + "/Viewport");
        r.Viewport.x = ReadFloat(Member(v, "x", file, at + "/Viewport"), file, at + "/Viewport/x");
        r.Viewport.y = ReadFloat(Member(v, "y", file, at + "/Viewport"), file, at + "/Viewport/y");
        return r;
      });
  return out;
}

MouseRecords ReadRecordsFile(const std::string& path) {
  // Binary mode keeps the platform from translating line ends, so the parser gets the file's exact
  // bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "", "cannot be opened (missing file?)");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) Fail(path, "", "cannot be read");
  return ReadRecordsJson(ss.str(), path);
}

}  // namespace Shared::OrvInput
