#pragma once
// What the game asks of the SDL underneath before starting it: every default here gives way to
// the player's own value in the environment.

// Sets SDL's renderer to its software path, and its input grab to take the keyboard with the
// pointer, unless the player has chosen otherwise in the environment.
void setRenderDefaults();

// The variables that decide which display SDL opens; each is nullptr when unset.
struct DisplayEnvironment {
    const char* videoDriver;               // SDL_VIDEODRIVER, else SDL 3's SDL_VIDEO_DRIVER
    const char* framebufferAcceleration;   // SDL_FRAMEBUFFER_ACCELERATION
    const char* waylandDisplay;            // WAYLAND_DISPLAY
    const char* x11Display;                // DISPLAY
    const char* currentDesktop = nullptr;  // XDG_CURRENT_DESKTOP: the desktops the session names, with ':' between
};

// The values the game gives those of SDL's variables that it sets; nullptr leaves one alone.
struct DisplayDefaults {
    const char* videoDriver;
    const char* framebufferAcceleration;
};

// What the display start-up found in the environment before giving its defaults.
struct DisplayDefaultsState {
    bool playerChoseVideoDriver;   // SDL_VIDEODRIVER or SDL_VIDEO_DRIVER was set (even if empty) before the defaults
};
extern DisplayDefaultsState displayDefaults;

// Picks the display defaults for an environment: beside Xwayland X11, but Wayland on GNOME, a window
// framebuffer that SDL's Wayland driver can give wherever it opens Wayland, nothing where the player chose.
DisplayDefaults chooseDisplayDefaults(const DisplayEnvironment& environment);

// Reads the environment, records whether the player chose a video driver, and sets the chosen defaults.
void setDisplayDefaults();
