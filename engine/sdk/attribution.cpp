/*
 * Hands out one attribution instance per key and counts requests and connects; the key's form,
 * checked on first request, decides whether later connects count.
 */
#include "engine/core/log.h"
#include "engine/sdk/sdk.h"

namespace engine::sdk {

Attribution& Attribution::current() {
  return Runtime::Current().GetService<Attribution>();
}

Attribution::Instance& Attribution::SharedInstance(const std::string& apiKey) {
  ++requests_;
  // Map nodes stay put when others are added, so references handed out earlier remain valid.
  auto [it, fresh] = instances_.try_emplace(apiKey);
  if (fresh) {
    it->second.valid_ = IsAttributionKeyForm(apiKey);
    const std::string name = setting::kAttributionApiKey;
    // A build without a key simply has no attribution; a malformed one is a mistake to report.
    if (!it->second.valid_ && !apiKey.empty())
      Settings::current().WarnOnce(
          name, "setting " + name + " (" + Settings::EnvName(name) +
                    ") is not an attribution key (32 of A-Z and 0-9); attribution stays off");
  }
  return it->second;
}

void Attribution::Instance::Connect() {
  if (valid_) ++connects_;
}

int Attribution::connects() const {
  int n = 0;
  for (const auto& [k, i] : instances_) n += i.connects();
  return n;
}

Haptics& Haptics::current() {
  return Runtime::Current().GetService<Haptics>();
}

}  // namespace engine::sdk
