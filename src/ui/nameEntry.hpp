#pragma once
// The name entry that follows the death fade: the name being typed and its line.
#include <cstdint>
#include <string>

// What the entry says under the name when the leaderboard could not take it, and what the keys do then.
inline constexpr char16_t recordFailedText[] = u"A ranglista mentése sikertelen";
inline constexpr char16_t recordFailedKeysText[] = u"Enter: újra, ESC: tovább mentés nélkül";

struct NameEntry {
    char16_t nameBuffer[100] = {0};   // at most 99 characters and the terminator
    int nameLength = 0;
    int32_t blinkTimer = 0;           // never reset
    bool recordFailed = false;        // the leaderboard could not take the name: the entry says so
};
extern NameEntry nameEntry;

// Empties the name and forgets a failed recording.
void clearName();
// Notes that the leaderboard could not take the name: the entry stays and says so.
void noteRecordFailed();
// Whether a character may be typed into a name.
bool isNameChar(char16_t c);
// Edits the name with a key press's translated character; true when it was Return, which ends the name.
bool editName(uint16_t unicode);
// The name followed by the cursor (as blinkTimer shows it) and the message with the score.
std::u16string nameEntryLine(int32_t score);
// Advances the cursor's blink by one tick.
void stepNameEntry();
// Draws the black screen and the name entry line with the score, and under it a failed recording.
void drawNameEntry(int32_t score);
// The name the leaderboard records: the one typed so far, or "Névtelen" when none was.
const char16_t* enteredName();
