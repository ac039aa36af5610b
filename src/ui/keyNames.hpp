#pragma once
// Key names of translated characters: how the game tells Escape, Backspace and Return apart.

// The platform's name of the key whose code equals a translated character; "" past the key table.
const char* keyNameForCharacter(unsigned code);
