#pragma once
// What the game asks of the SDL underneath before starting it: every default here gives way to
// the player's own value in the environment.

// Sets SDL's renderer to its software path, and its input grab to take the keyboard with the
// pointer, unless the player has chosen otherwise in the environment.
void setRenderDefaults();
