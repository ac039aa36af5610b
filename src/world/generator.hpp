#pragma once
// The world generator: terrain, reachable platforms, blue cubes and the border.
#include <vector>

// Which heights and distances a jump from a level can reach.
struct ReachTable {
    float apexHeight = 0.0f;   // rows a jump rises
    int reachRows = 0;         // R
    int reachCols = 0;         // C
    std::vector<float> reach;  // reach[j - 1]: horizontal reach when landing j rows higher
    // Whether a jump can land j rows higher (1..R) and d columns away (1..C).
    bool canReach(int j, int d) const { return reach[j - 1] > static_cast<float>(d); }
};

// One platform as the generator placed it, for tests that check the chains.
struct PlacedPlatform {
    int strideStart;     // first column of the stride
    int strideEnd;       // one past its last column
    int takeoffX;        // take-off column and level of the jump that reaches it
    int takeoffY;
    int previousLevel;   // the level before the take-off level (-100 for the first platform)
    int column;          // first block
    int row;
    int length;          // blocks, laid in direction dir from column
    int dir;
};

struct GeneratorHooks {
    void (*platformPlaced)(const PlacedPlatform&) = nullptr;   // called after each platform is laid
};
extern GeneratorHooks generatorHooks;

// The reach table for run speed a, jump speed b and gravity g.
ReachTable computeReachTable(float a, float b, float g);
// Fills the allocated grid of the current size for the motion limits a and b.
void generateWorld(float a, float b);
