#include "render/particles.hpp"
// placeholder: not built yet
ParticleTable particleTable;
void setParticleCount(int, bool) {}
void initParticles() {}
void freeParticles() {}
void drawParticleColumn(int, int, int, int) {}
void drawMenuParticles(int) {}
