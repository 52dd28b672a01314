#pragma once
// An exact search of a stage's taps over the board's states (which pieces are out, what the stock
// holds, how far the orders are), with the game's rules for the stock and the orders, taking one
// tap at a time on a settled board. Covers come from the plates' outlines (board.h), so a found
// sequence is played for real before it is trusted (the validator does).

#include <string>
#include <vector>

#include "game/authoring/board.h"

namespace Torvane::authoring {

struct SolveResult {
  enum class Outcome { Solved, NoSolution, TimedOut };
  Outcome outcome = Outcome::TimedOut;
  std::vector<int> taps;  // piece indices, in order
  long long states = 0;   // distinct board states searched
  double seconds = 0;
};

// Whether piece `p` can be tapped with the pieces in `out` gone (plates placed accordingly).
bool Tappable(const Board& b, const std::vector<bool>& out, int p);

SolveResult Solve(const Board& b, double timeLimitSeconds);

// The taps as a --script file: one tap a settled board apart, with more time after a tap that
// completes an order (the row slides and the stock is swept first).
std::string ScriptFor(const Board& b, const std::vector<int>& taps, int* lastFrame = nullptr);

// Plays the taps on the rules alone; returns the number of orders completed, or -1 when a tap is
// refused or fills the stock.
int Replay(const Board& b, const std::vector<int>& taps);

}  // namespace Torvane::authoring
