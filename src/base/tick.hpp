#pragma once
// The game's clock: one tick of game time, the step of every screen that moves.

// Ms of game time per tick: the timer's interval, the menus' particle step, the play's normal step
// and the step of the fade and of the name entry's cursor.
inline constexpr int tickMs = 20;
