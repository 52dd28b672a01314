#pragma once
// The tuning rig: a Parameter singleton in the current runtime with its four assets made in code,
// which a test or benchmark may edit. Orders and the stock size are given at construction; every
// other value starts at the asset's default.
//
//   torvane_test::Tuning tuning({{1, 2, 1, {}, {}}});  // one order: two pieces of kind 1
//   tuning.data.DurationRate = 2;

#include <vector>

#include "engine/core/scene_object.h"
#include "game/model/parameter.h"

namespace torvane_test {

struct Tuning {
  explicit Tuning(std::vector<OrderData> orders = {}, int stockCount = 5) {
    stock.Orders = std::move(orders);
    stock.StockCount = stockCount;
    data._audioData = &audio;
    data._orderStockData = &stock;
    data._moveData = &move;
    param = &engine::CreateObject("Parameter").AddComponent<Torvane::Parameter>();
    param->_data = &data;
  }
  // The assets are pointed at by the singleton: the rig stays where it is made.
  Tuning(const Tuning&) = delete;
  Tuning& operator=(const Tuning&) = delete;

  Torvane::AudioData audio;
  Torvane::OrderStockData stock;
  Torvane::MoveData move;
  Torvane::ParameterData data;
  Torvane::Parameter* param = nullptr;
};

}  // namespace torvane_test
