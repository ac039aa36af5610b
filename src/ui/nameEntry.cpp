/*
 * Keeps the name being typed and builds the line that shows it. editName changes nameEntry one key
 * at a time, stepNameEntry moves only the cursor's blink, and drawNameEntry reads both without
 * changing them. After every edit the buffer holds a zero at nameLength, which nameEntryLine
 * relies on to find the end of the name.
 */
#include "ui/nameEntry.hpp"

#include <SDL.h>
#include <cstring>
#include <string>

#include "base/display.hpp"
#include "render/gfxShapes.hpp"
#include "base/tick.hpp"
#include "ui/keyNames.hpp"
#include "ui/text.hpp"

NameEntry nameEntry;

namespace {

constexpr char16_t extraNameChars[] = u"öüóőúéáűíÖÜÓŐÚÉÁŰÍ|€ß$Łł¤<>#&@{}Đ[]đ+!%=×)(.- ";
// 200 bytes of two-byte units make 100, less the terminator: 99.
constexpr int maxNameLength = sizeof(NameEntry::nameBuffer) / sizeof(char16_t) - 1;

}  // namespace

void clearName()
{
    nameEntry.nameLength = 0;
    nameEntry.nameBuffer[0] = 0;
    nameEntry.recordFailed = false;
}

void noteRecordFailed()
{
    nameEntry.recordFailed = true;
}

bool isNameChar(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
    if (c == 0) return false;
    for (const char16_t* p = extraNameChars; *p != 0; ++p)
        if (*p == c) return true;
    return false;
}

bool editName(uint16_t unicode)
{
    // Backspace and Return are told apart by the name of the key whose code equals the character.
    const char* keyName = keyNameForCharacter(unicode);
    if (std::strcmp(keyName, "backspace") == 0) {
        if (nameEntry.nameLength > 0) {
            --nameEntry.nameLength;
            nameEntry.nameBuffer[nameEntry.nameLength] = 0;
        }
        return false;
    }
    if (std::strcmp(keyName, "return") == 0) return true;
    const char16_t c = static_cast<char16_t>(unicode);
    if (!isNameChar(c)) return false;
    if (nameEntry.nameLength >= maxNameLength) return false;   // the buffer is full: room for the terminator only
    nameEntry.nameBuffer[nameEntry.nameLength] = c;
    ++nameEntry.nameLength;
    nameEntry.nameBuffer[nameEntry.nameLength] = 0;
    return false;
}

std::u16string nameEntryLine(int32_t score)
{
    // Shown for timer values 501 to 1000, hidden for 0 to 500. With the name Anna, score 120 and a
    // timer of 600 the line reads Anna| vesztett, a pontszáma 120.
    const char16_t* cursor = nameEntry.blinkTimer > 500 ? u"|" : u"";
    std::u16string message(cursor);
    message += u" vesztett, a pontszáma ";
    // to_string gives only ASCII digits and a minus sign, so each char widens to the same UTF-16
    // unit.
    for (char c : std::to_string(score)) message += static_cast<char16_t>(c);
    message += u'.';
    return concatWide(nameEntry.nameBuffer, message.c_str());
}

void stepNameEntry()
{
    nameEntry.blinkTimer += tickMs;
    if (nameEntry.blinkTimer > 1000) nameEntry.blinkTimer = 0;
}

void drawNameEntry(int32_t score)
{
    SDL_Surface* s = display.screen;
    paintBox(s, 0, 0, static_cast<Sint16>(s->w), static_cast<Sint16>(s->h), 0x000000FFu);
    const std::u16string line = nameEntryLine(score);
    drawText(line.c_str(), 50, 50, FontSlot::Normal);
    if (nameEntry.recordFailed) {
        drawText(recordFailedText, 50, 60, FontSlot::Normal);
        drawText(recordFailedKeysText, 50, 66, FontSlot::Small);
    }
}

const char16_t* enteredName()
{
    // The result may point into nameBuffer, so a later edit or clearName changes what the caller
    // holds.
    return nameEntry.nameBuffer[0] != 0 ? nameEntry.nameBuffer : u"Névtelen";
}
