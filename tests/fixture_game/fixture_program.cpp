// The fixture game's program: the program's own start-up with the fixture
// game's routines as the routine tables.
#include "tests/fixture_game/fixture_game.h"

namespace {

const bool installed = [] {
    fixture::install();
    fixture::read_environment();
    return true;
}();

}  // namespace
