/*
 * Turns asset paths into engine objects: template objects from JSON files, assets of unknown kind
 * by trying one loader after another, and sprites gathered from a single image and a folder. It
 * also supplies the frame delay behind the asynchronous loads, whose requests are completed from a
 * hook in a later update phase. What cannot be found comes back as null or as an empty list.
 */
#include "game/framework/orv_resource.h"

#include <filesystem>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace fs = std::filesystem;

namespace orv_detail {

engine::SceneObject* LoadPrefab(const std::string& path) {
  // Refused before the disk is touched. The test looks for two dots anywhere, so a name such as
  // "a..b" yields null too.
  if (path.empty() || path.find("..") != std::string::npos) return nullptr;
  std::error_code ec;
  const fs::path file =
      fs::path(engine::Application::contentPath()) / "Resources" / (path + ".json");
  // With the error code argument a failed query counts as "not a file" instead of throwing.
  if (!fs::is_regular_file(file, ec)) return nullptr;
  try {
    return &engine::content::LoadTemplate("Resources/" + path);
  } catch (const engine::ContentError& e) {
    // A malformed template file is bad content, not a missing asset: say so, yield nothing.
    engine::Log::Error(e.what());
    return nullptr;
  }
}

void NextFrame(std::function<void()> fn) {
  if (!engine::Runtime::HasCurrent()) {
    fn();
    return;
  }
  engine::Runtime& rt = engine::Runtime::Current();
  // The hook has to remove itself, but its id is known only after AddHook returns, so the lambda
  // shares a cell that is filled in afterwards.
  auto id = std::make_shared<engine::Runtime::HookId>(0);
  const int start = engine::Time::frameCount();
  *id = rt.AddHook(engine::Phase::Update, engine::frame_order::update::kNextFrameCalls,
                   [id, start, fn = std::move(fn), &rt] {
                     // A call made in frame 10 is skipped while the count is still 10 and runs at
                     // the first update with another count.
                     if (engine::Time::frameCount() == start)
                       return;  // started inside this frame's updates
                     rt.RemoveHook(*id);
                     fn();
                   });
}

std::shared_ptr<void> LoadAny(const std::string& path) {
  using engine::Resources;
  // The order decides when several kinds share a path: a text asset hides a texture of the same
  // name. The caller gets an untyped pointer and is not told which kind matched.
  if (auto a = Resources::Load<engine::TextAsset>(path)) return a;
  if (auto a = Resources::Load<engine::AudioClip>(path)) return a;
  if (auto a = Resources::Load<engine::Texture2D>(path)) return a;
  if (auto a = Resources::Load<engine::Material>(path)) return a;
  if (auto a = Resources::Load<engine::AnimatorController>(path)) return a;
  if (auto a = Resources::Load<engine::Font>(path)) return a;
  return nullptr;
}

}  // namespace orv_detail

std::vector<std::shared_ptr<engine::Sprite>> OrvResourceCommon::LoadSpriteAll(
    const std::string& path, AssetLoadType) {
  std::vector<std::shared_ptr<engine::Sprite>> out;
  if (auto s = engine::Resources::Load<engine::Sprite>(path)) out.push_back(s);
  for (auto& s : engine::Resources::LoadAll<engine::Sprite>(path)) out.push_back(s);
  return out;
}
