// A list of the screens' records that leaves one out, built as the shell builds its own: the build
// must stop here, saying so.
#include "ui/screenUnit.hpp"

namespace {

const ScreenUnit someUnit{};

constexpr ScreenUnits units = [] {
    ScreenUnits all{};
    for (int k = 0; k < screenCount; ++k)
        if (k != int(ScreenId::StartLoaded)) all.give(static_cast<ScreenId>(k), someUnit);
    return all;
}();
static_assert(everyScreenHasAUnit(units), "a screen of ScreenId has no record in screenUnits");

}  // namespace
