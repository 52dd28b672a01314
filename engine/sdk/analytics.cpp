/*
 * Records design events and serves remote configuration values, both backed by files in the data
 * folder. Initialize lets events through and sets the time at which Deliver, the Update hook,
 * reads the configuration file once. Deliver and DeliverRemoteConfig fill the same map and set a
 * pending flag, which Deliver turns into the update event. Design events before Initialize are
 * dropped; later ones go to memory and then to a file of JSON lines, which ReadAnalyticsEvents
 * parses back.
 */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/rx/frame_streams.h"
#include "engine/sdk/sdk.h"

namespace engine::sdk {

namespace fs = std::filesystem;

namespace {
constexpr int kDeliverOrder = frame_order::update::kSdkEvents;

double Now() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

Analytics::Analytics() {
  remote_seconds_ = Settings::current().GetFloat(setting::kRemoteSeconds, 1);
  hook_ = Runtime::Current().AddHook(Phase::Update, kDeliverOrder, [this] { Deliver(); });
}

Analytics::~Analytics() {
  // The hook captures this, so it has to go before the object does; without a current runtime
  // there is nothing to remove it from.
  if (Runtime::HasCurrent()) Runtime::Current().RemoveHook(hook_);
}

Analytics& Analytics::current() {
  return Runtime::Current().GetService<Analytics>();
}

std::string Analytics::EventsFile() {
  return (fs::path(DataFolder()) / "analytics" / "events.jsonl").string();
}
std::string Analytics::RemoteConfigFile() {
  return (fs::path(DataFolder()) / "remote-config.json").string();
}

void Analytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  // With a delay of 1 and the clock at 10.0 the file is due at 11.0. A negative delay leaves the
  // due time at -1, which Deliver ignores.
  if (remote_seconds_ >= 0) remote_due_ = Time::unscaledTime() + remote_seconds_;
}

void Analytics::Deliver() {
  if (remote_due_ >= 0 && Time::unscaledTime() + 1e-6 >= remote_due_) {
    remote_due_ = -1;
    const std::string file = RemoteConfigFile();
    std::ifstream in(file);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      try {
        remote_ = ParseRemoteConfig(text.str());
      } catch (const std::runtime_error& e) {
        // As a server that sent nothing usable: the configuration never becomes ready.
        Log::Warning("remote configuration " + file + " was ignored: " + e.what());
        return;
      }
    }
    // A missing file also counts as ready: the map stays as it was, and keys not in it give the
    // fallback.
    ready_ = true;
    update_pending_ = true;
  }
  if (update_pending_) {
    // Cleared before the event, so a handler that calls DeliverRemoteConfig gets a further event
    // next frame.
    update_pending_ = false;
    OnRemoteConfigsUpdated.Invoke();
  }
}

void Analytics::DeliverRemoteConfig(std::map<std::string, std::string> values) {
  remote_ = std::move(values);
  // Cancels a file read still due, which would otherwise replace these values.
  remote_due_ = -1;
  ready_ = true;
  update_pending_ = true;
}

std::string Analytics::GetRemoteConfigsValueAsString(const std::string& key,
                                                     const std::string& fallback) const {
  if (!ready_) return fallback;
  auto it = remote_.find(key);
  return it == remote_.end() ? fallback : it->second;
}

void Analytics::NewDesignEvent(const std::string& name) {
  if (!initialized_) return;
  Append(AnalyticsEvent{Now(), name, std::nullopt});
}

void Analytics::NewDesignEvent(const std::string& name, float value) {
  if (!initialized_) return;
  Append(AnalyticsEvent{Now(), name, value});
}

void Analytics::Append(const AnalyticsEvent& e) {
  sent_.push_back(e);
  nlohmann::json j = {{"t", e.t}, {"name", e.name}};
  j["value"] = e.value ? nlohmann::json(*e.value) : nlohmann::json(nullptr);
  const std::string file = EventsFile();
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);
  // One write of a whole line, flushed at once: a crash loses at most the line being written.
  const std::string line = j.dump() + "\n";
  if (FILE* f = std::fopen(file.c_str(), "a+b")) {
    // A line torn by a crash gets its end first, so that this event is not read as part of it.
    bool torn = false;
    // Seeking back one byte fails on an empty file, which leaves torn false.
    if (std::fseek(f, -1, SEEK_END) == 0) torn = std::fgetc(f) != '\n';
    // C requires a repositioning between a read and a write on the same stream.
    std::fseek(f, 0, SEEK_END);
    if (torn) std::fputc('\n', f);
    const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // fclose comes first in the test so that it runs even after a short write; it can also report
    // a failed flush.
    if (std::fclose(f) != 0 || !ok) Log::Warning("cannot append to the analytics file " + file);
  } else {
    Log::Warning("cannot open the analytics file " + file);
  }
}

std::vector<AnalyticsEvent> ReadAnalyticsEvents(const std::string& file) {
  std::vector<AnalyticsEvent> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) continue;  // a torn line
    const auto name = j.find("name");
    const auto t = j.find("t");
    if (name == j.end() || !name->is_string() || t == j.end() || !t->is_number()) continue;
    AnalyticsEvent e;
    e.t = t->get<double>();
    e.name = name->get<std::string>();
    if (auto v = j.find("value"); v != j.end() && v->is_number()) e.value = v->get<float>();
    out.push_back(std::move(e));
  }
  return out;
}

std::map<std::string, std::string> ParseRemoteConfig(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) throw std::runtime_error("it is not valid JSON");
  if (!j.is_object()) throw std::runtime_error("the top level is not an object");
  std::map<std::string, std::string> out;
  // A value "x" becomes x and 1.5 becomes 1.5; dump() on a string would keep its quotes.
  for (const auto& [k, v] : j.items()) out[k] = v.is_string() ? v.get<std::string>() : v.dump();
  return out;
}

}  // namespace engine::sdk
