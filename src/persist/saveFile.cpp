#include "persist/saveFile.hpp"
// placeholder: not built yet
SaveSlots saveSlots;
std::string slotPath(int) { return {}; }
bool saveGame(const GameSettings&) { return false; }
bool loadGame(GameSettings&, int) { return false; }
void scanSaveSlots(int64_t*, int32_t*, bool*) {}
void deleteSave(int) {}
