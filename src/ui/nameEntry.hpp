#pragma once
// The name entry that follows the death fade: the name being typed and its line.
#include <cstdint>
#include <string>

struct NameEntry {
    char16_t nameBuffer[100] = {0};   // at most 99 characters and the terminator
    int nameLength = 0;
    int32_t deathTime = 0;            // playTimer when the hit was noticed
    int32_t blinkTimer = 0;           // never reset
};
extern NameEntry nameEntry;

// Empties the name; the fade begins.
void clearName();
// Whether a character may be typed into a name.
bool isNameChar(char16_t c);
// Edits the name with a key press's translated character.
void editName(uint16_t unicode);
// The name followed by the cursor (as blinkTimer shows it) and the score message.
std::u16string nameEntryLine();
// One tick of the name entry line.
void drawNameEntry();
// Ends the entry: main menu, backdrop, and the leaderboard line.
void finishNameEntry();
