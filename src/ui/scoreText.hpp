#pragma once
// The score text shown during play, kept in the shared text surface.

// Renders "Pontszámod: N" for the current score into the text surface.
void renderScoreText();
// Draws the kept text surface with its top-left corner at pixel (50, 30).
void drawScore();
