/*
 * Looks up SDL's key name after checking that the code lies within SDL's key range.
 */
#include "ui/keyNames.hpp"
#include <SDL.h>

const char* keyNameForCharacter(unsigned code)
{
    if (code >= static_cast<unsigned>(SDLK_LAST)) return "";
    const char* name = SDL_GetKeyName(static_cast<SDLKey>(code));
    return name != nullptr ? name : "";
}
