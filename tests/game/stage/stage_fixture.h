/*
 * Builds four tuning assets in memory, links three of them into the fourth by raw pointer, and
 * hands that one to a Parameter component on a newly created scene object. The struct keeps
 * ownership of the assets, so it has to outlive each use of them through param.
 */
#pragma once
// Tuning data made in code for the stage tests: a Parameter singleton with its four assets.

#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/model/parameter.h"

namespace stage_test {

struct Tuning {
  explicit Tuning(std::vector<OrderData> orders = {{1, 2, 1, {}, {}}}, int stockCount = 5) {
    stock->Orders = std::move(orders);
    stock->StockCount = stockCount;
    data->_audioData = audio.get();
    data->_orderStockData = stock.get();
    data->_moveData = move.get();
    param = &engine::CreateObject("Parameter").AddComponent<Torvane::Parameter>();
    param->_data = data.get();
  }
  // These initialisers run before the constructor body, which is why the body can already take the
  // pointers.
  std::unique_ptr<Torvane::AudioData> audio = std::make_unique<Torvane::AudioData>();
  std::unique_ptr<Torvane::OrderStockData> stock = std::make_unique<Torvane::OrderStockData>();
  std::unique_ptr<Torvane::MoveData> move = std::make_unique<Torvane::MoveData>();
  std::unique_ptr<Torvane::ParameterData> data = std::make_unique<Torvane::ParameterData>();
  Torvane::Parameter* param = nullptr;
};

}  // namespace stage_test
