#pragma once
// The step, declared apart from its source.
void step();
