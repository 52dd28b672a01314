#pragma once
// JSON content: scenes (content/Scenes), templates (content/Templates) and data assets
// (content/Data), read through the type registry. Bad content is one ContentError naming the file
// and the JSON path; nothing of a scene that failed to load is kept.
//
// A node: {"name", "tag", "layer", "active", "id", "transform": {"position", "rotation", "scale"},
//          "components": [{"type": "X", "id": 3, "enabled": true, ...fields}], "children": [...]}
// A node may instead start from a template: {"template": "Templates/Piece", "name": ..., "set":
// {"PieceVM": {"_pieceId": 2}, "Head:MeshRenderer": {...}}}; the other keys then apply over it.

#include <memory>
#include <string>

#include "engine/core/field_codec.h"
#include "engine/core/runtime.h"

namespace engine::content {

// The file of a content path without extension ("Data/ParameterData").
std::string ContentFile(const std::string& path);
// The content rules beyond each field's own (TypeInfo::check) run on every load unless turned off
// for this runtime, as the authoring tool does for the unfinished content it edits.
void SetChecks(bool on);

// Parses a JSON file; a missing or malformed file is a ContentError naming it and the place.
Json ReadJsonFile(const std::string& file);

// Builds the objects of a scene file into a (not yet live) scene.
void BuildScene(Scene& scene, const std::string& file);
// Scene names resolve to <content>/Scenes/<name>.json.
void InstallSceneResolver();
std::string ScenePath(const std::string& name);

// A template by content path without extension ("Templates/Piece"); loaded once per runtime.
// Templates never run hooks; Instantiate copies them into a scene.
SceneObject& LoadTemplate(const std::string& path);
// A data asset by content path without extension ("Data/ParameterData"); loaded once per runtime.
Asset& LoadAsset(const std::string& path);
template <class T>
T& LoadAsset(const std::string& path) {
  Asset& a = LoadAsset(path);
  T* t = dynamic_cast<T*>(&a);
  if (!t) throw ContentError(path + ": is not a " + detail::DemangledName(typeid(T).name()));
  return *t;
}
// Reads a data asset's fields from JSON into an existing object (tests, inline assets).
void ReadAssetFields(Asset& asset, const Json& j, const std::string& file);

// The whole scene as JSON in the same format (templates expanded), for the authoring tool.
Json WriteScene(const Scene& scene);

}  // namespace engine::content
