#pragma once
// What a screen reports to the screen flow: a choice, a key, or that something came to its end.
// The shell's transition table turns (current screen, event) into the next screen.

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
