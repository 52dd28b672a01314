#pragma once
// The stage checks of the authoring tool: "solve" prints a winning tap sequence as a --script
// file (or proves there is none), "validate" reports every problem of a stage, one line each.

#include <string>
#include <vector>

int RunSolve(const std::vector<std::string>& args);
int RunValidate(const std::vector<std::string>& args);
