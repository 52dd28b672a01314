#pragma once
// Numeric checks shared by the tests.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math.h"

namespace torvane_test {

// Each component within eps; a failure names both vectors.
inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float eps = 1e-4f) {
  const bool near = std::abs(actual.x - expected.x) <= eps &&
                    std::abs(actual.y - expected.y) <= eps &&
                    std::abs(actual.z - expected.z) <= eps;
  EXPECT_TRUE(near) << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
                    << eps << " of (" << expected.x << ", " << expected.y << ", " << expected.z
                    << ")";
}

}  // namespace torvane_test
