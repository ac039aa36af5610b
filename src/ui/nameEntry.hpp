#pragma once
// The name entry that follows the death fade: the name being typed and its line.
#include <cstdint>
#include <string>

struct NameEntry {
    char16_t nameBuffer[100] = {0};   // at most 99 characters and the terminator
    int nameLength = 0;
    int32_t blinkTimer = 0;           // never reset
};
extern NameEntry nameEntry;

// Empties the name.
void clearName();
// Whether a character may be typed into a name.
bool isNameChar(char16_t c);
// Edits the name with a key press's translated character; true when it was Return, which ends the name.
bool editName(uint16_t unicode);
// The name followed by the cursor (as blinkTimer shows it) and the message with the score.
std::u16string nameEntryLine(int32_t score);
// Advances the cursor's blink by one tick.
void stepNameEntry();
// Draws the black screen and the name entry line with the score.
void drawNameEntry(int32_t score);
// The name the leaderboard records: the one typed so far, or "Névtelen" when none was.
const char16_t* enteredName();
