#pragma once
// The screen list and the event list: the screens of the game, and what a screen reports to the
// screen flow (a choice, a key, or that something came to its end). The shell's transition table
// turns (current screen, event) into the next screen, and its unit list gives each screen its record.

// The values are part of the screen flow; a new screen goes before Count.
enum class ScreenId : int {
    MainMenu = 0,
    SettingsMenu = 1,
    HelpScreen = 2,
    PauseMenu = 3,
    Playing = 4,
    NameEntry = 5,
    DeathFade = 6,
    LeaderboardScreen = 7,
    LoadMenu = 8,
    Quit = 9,
    NewGame = 10,
    StartLoaded = 11,
    Count,            // not a screen: how many there are
};
inline constexpr int screenCount = static_cast<int>(ScreenId::Count);

enum class ScreenEvent : int {
    None = 0,             // nothing that concerns the screen flow
    NewGameChosen,
    LoadChosen,
    SettingsChosen,
    LeaderboardChosen,
    HelpChosen,
    QuitChosen,
    BackChosen,           // the back button of the settings, help, leaderboard and load screens
    ResumeChosen,
    SaveChosen,
    MainMenuChosen,
    EscapePressed,
    StopRequested,        // a stop signal: the game ends after this transition
    GameReady,            // a new or loaded game is armed
    SaveLoaded,
    PlayerHit,            // the play noticed that an enemy touched the player
    FadeOver,
    NameDone,             // Return or Escape ended the name, recorded or given up
    RecordFailed,         // the leaderboard could not take the name
};
