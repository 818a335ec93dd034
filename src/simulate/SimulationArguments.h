#pragma once

#include <string>
#include <vector>

#include "simulate/ShowSimulation.h"

namespace tesselux {

// The command line of `tesselux-simulate`, read against its option table.
struct SimulationArguments {
    enum class Outcome { Run, Help, Refused };
    Outcome outcome = Outcome::Run;
    SimulationOptions options;
    // Why the command line was refused (Outcome::Refused).
    std::string refusal;
};

// The arguments after the program's name. Each option's own value and the
// required ones are judged here; whether the folders exist, and --convert
// without --record, are the caller's to check (in that order).
SimulationArguments ReadSimulationArguments(const std::vector<std::string>& arguments);

// The usage text, its option lines made from the same table.
std::string SimulationUsage();

}  // namespace tesselux
