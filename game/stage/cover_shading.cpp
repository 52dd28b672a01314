/*
 * Counts the picked pieces each frame and, when the count changes, restarts a schedule of looks
 * that fade or unfade the pieces. The piece list is gathered once, when the first models exist.
 */
#include "game/stage/cover_shading.h"

#include "engine/core/field_codec.h"
#include "engine/core/runtime.h"
#include "game/model/piece_model.h"
#include "game/stage/piece_touch_target.h"
#include "game/stage/piece_view.h"
#include "game/stage/piece_vm.h"

namespace Torvane {

void CoverShading::OnLateUpdate() {
  if (_pieces.empty()) {
    for (PieceVM* p : gameObject().GetComponentsInChildren<PieceVM>())
      if (p->Model()) _pieces.emplace_back(p);
    if (_pieces.empty()) return;  // the stage is not assembled yet
  }
  int picked = 0;
  for (const auto& p : _pieces)
    if (p && p->Model()->IsPicking()) ++picked;
  const float now = engine::Time::time();
  // _picked starts at -1, so the first count differs even when it is 0 and the opening board gets
  // its looks.
  if (picked != _picked) {
    _picked = picked;
    _changedAt = now;
    _nextLook = 0;
  }
  // After a slow frame several looks may be due; the loop skips past them all and one Refresh
  // serves for them.
  if (_nextLook >= _looksAfter.size() || now < _changedAt + _looksAfter[_nextLook]) return;
  while (_nextLook < _looksAfter.size() && now >= _changedAt + _looksAfter[_nextLook]) ++_nextLook;
  Refresh();
}

void CoverShading::Refresh() {
  for (const auto& p : _pieces) {
    if (!p) continue;
    auto* view = p->gameObject().GetComponent<PieceView>();
    auto* target = p->gameObject().GetComponent<PieceTouchTarget>();
    if (!view || !target) continue;
    view->SetCovered(!p->Model()->IsPicking() && target->IsCovered());
  }
}

}  // namespace Torvane

TORVANE_TYPE(Torvane::CoverShading, "CoverShading") {
  t.Field("_looksAfter", &Torvane::CoverShading::_looksAfter);
}
