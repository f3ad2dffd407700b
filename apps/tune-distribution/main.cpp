// ricochet-tune: the designer's tuning tool. `ricochet-tune distribution --max-road 6 --levels 4
// --max-probability 0.9 --circular --transits 8` prints the distribution after each transit.
#include <iostream>
#include <string_view>
#include <vector>

#include "game/generation/DistributionReport.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return game::RunDistributionReport(args, std::cout, std::cerr);
}
