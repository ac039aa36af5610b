// Linked only into the sanitized check's copy of the game: memory the game's own code loses as it
// starts, which the leak report at exit must name whatever the suppressions excuse.
#include <cstdlib>

namespace {

void* volatile lastLost = nullptr;

struct PlantedLeak {
    PlantedLeak()
    {
        for (int i = 0; i < 4; ++i) lastLost = std::malloc(48);
        lastLost = nullptr;
    }
};
PlantedLeak plantedLeak;

}  // namespace
