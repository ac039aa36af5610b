#pragma once
// Light-grey cubes falling through every screen, a fixed number per column.
#include <vector>

struct Particle {
    float y;       // bottom edge, falls toward 0
    float z;       // back face, 1 to 13
    float size;    // edge along x and y
    float speed;   // cells per ms
};

// The particles of a column that its last step left strictly between two rows, for its next draw
// between them: the drawing then need not read the whole column again.
struct ColumnPicks {
    bool valid = false;
    int lowY = 0, highY = 0;
    int perColumn = 0;          // the table's count when picked
    int count = 0;
    std::vector<int> index;     // the first count entries, in the column's order
};

struct ParticleTable {
    int particlesPerColumn = 0;
    int columns = 0;                   // the world width the table was built for
    std::vector<Particle> particles;   // columns * particlesPerColumn, column after column
    std::vector<ColumnPicks> picks;    // by column; dropped whenever the table is built anew
};
extern ParticleTable particleTable;

// Sets the particles per column: value itself, or value percent of the world height.
void setParticleCount(int value, bool absolute);
// Creates all particles anew for the current world size.
void initParticles();
// Releases the table.
void freeParticles();
// Moves the column's particles down by stepMs; one that reaches the bottom starts at the top with a new look.
void stepParticleColumn(int column, int stepMs);
// stepParticleColumn, and keeps for the column's next draw between lowY and highY the particles that
// then lie strictly between them. Whoever changes a particle otherwise must step it again before that draw.
void stepParticleColumn(int column, int stepMs, int lowY, int highY);
// Draws the column's particles that lie strictly between lowY and highY.
void drawParticleColumn(int column, int lowY, int highY);
// Moves the menus' backdrop, every view column, by stepMs.
void stepMenuParticles(int stepMs);
// Draws the menus' backdrop: every view column, between 0 and the column count.
void drawMenuParticles();
