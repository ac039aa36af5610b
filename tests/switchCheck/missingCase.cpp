// A switch over the screens that leaves one out: the build must stop here, naming it.
#include "app/shell.hpp"

int screenNumber(ScreenId screen)
{
    switch (screen) {
    case ScreenId::MainMenu:
    case ScreenId::SettingsMenu:
    case ScreenId::HelpScreen:
    case ScreenId::PauseMenu:
    case ScreenId::Playing:
    case ScreenId::NameEntry:
    case ScreenId::DeathFade:
    case ScreenId::LeaderboardScreen:
    case ScreenId::LoadMenu:
    case ScreenId::Quit:
    case ScreenId::NewGame:
        return static_cast<int>(screen);
    }
    return -1;
}
