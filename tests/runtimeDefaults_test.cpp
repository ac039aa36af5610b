#include <gtest/gtest.h>
#include <cstdlib>
#include "app/runtimeDefaults.hpp"

// The player's own choice of renderer wins; only unset variables get the software defaults.
TEST(RuntimeDefaults, RenderDefaultsKeepThePlayersValues)
{
    struct Case {
        const char* driverBefore;   // nullptr: unset
        const char* accelBefore;
        const char* driverAfter;
        const char* accelAfter;
    };
    // The mixed rows show that each variable is judged alone: a driver of opengl stays while the
    // unset acceleration still becomes 0.
    const Case cases[] = {
        {nullptr, nullptr, "software", "0"},
        {"opengl", nullptr, "opengl", "0"},
        {nullptr, "1", "software", "1"},
        {"opengles2", "1", "opengles2", "1"},
        {"", nullptr, "", "0"},
    };
    for (const Case& c : cases) {
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        if (c.driverBefore != nullptr) setenv("SDL_RENDER_DRIVER", c.driverBefore, 1);
        if (c.accelBefore != nullptr) setenv("SDL_FRAMEBUFFER_ACCELERATION", c.accelBefore, 1);
        setRenderDefaults();
        // Fetched after the call and used before the next case, since changing the environment can
        // invalidate a pointer getenv returned.
        const char* driver = std::getenv("SDL_RENDER_DRIVER");
        const char* accel = std::getenv("SDL_FRAMEBUFFER_ACCELERATION");
        ASSERT_NE(driver, nullptr);
        ASSERT_NE(accel, nullptr);
        EXPECT_STREQ(driver, c.driverAfter);
        EXPECT_STREQ(accel, c.accelAfter);
    }
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
}

// Which display defaults each environment gets: X11 where Xwayland is there beside Wayland but on
// GNOME, a framebuffer SDL's Wayland driver can give where it opens Wayland, and nothing the player chose.
TEST(RuntimeDefaults, DisplayDefaultsFollowTheDisplaysThere)
{
    struct Case {
        DisplayEnvironment environment;   // driver, acceleration, WAYLAND_DISPLAY, DISPLAY
        const char* driverAfter;          // nullptr: left alone
        const char* accelAfter;
    };
    const Case cases[] = {
        {{nullptr, nullptr, nullptr, ":0"}, nullptr, nullptr},                 // X11 alone
        {{nullptr, nullptr, "wayland-1", ":0"}, "x11", nullptr},               // Wayland beside Xwayland
        {{nullptr, nullptr, "wayland-1", nullptr}, nullptr, "1"},              // Wayland alone
        {{nullptr, nullptr, "wayland-1", ""}, nullptr, "1"},                   // an empty DISPLAY is none
        {{"", nullptr, "wayland-1", ":0"}, "x11", nullptr},                    // an empty driver chooses none
        {{nullptr, nullptr, nullptr, nullptr}, nullptr, nullptr},              // no display at all
        {{nullptr, nullptr, "", ":0"}, nullptr, nullptr},                      // an empty WAYLAND_DISPLAY is none
        {{"wayland", nullptr, "wayland-1", ":0"}, nullptr, "1"},               // the player's Wayland
        {{"wayland,x11", nullptr, "wayland-1", ":0"}, nullptr, "1"},
        {{"x11", nullptr, "wayland-1", nullptr}, nullptr, nullptr},            // the player's X11
        {{nullptr, "0", "wayland-1", nullptr}, nullptr, nullptr},              // the player's acceleration
        {{"wayland", "opengles2", "wayland-1", nullptr}, nullptr, nullptr},
        {{nullptr, "1", "wayland-1", ":0"}, "x11", nullptr},
        // Beside Xwayland on GNOME, Wayland itself; the session's desktops are a list.
        {{nullptr, nullptr, "wayland-1", ":0", "GNOME"}, "wayland", "1"},
        {{nullptr, nullptr, "wayland-1", ":0", "ubuntu:GNOME"}, "wayland", "1"},
        {{nullptr, nullptr, "wayland-1", ":0", "GNOME-Classic:GNOME"}, "wayland", "1"},
        {{nullptr, nullptr, "wayland-1", ":0", "GNOME-Flashback"}, "x11", nullptr},
        {{nullptr, nullptr, "wayland-1", ":0", "KDE"}, "x11", nullptr},
        {{nullptr, nullptr, "wayland-1", ":0", ""}, "x11", nullptr},
        {{nullptr, nullptr, nullptr, ":0", "GNOME"}, nullptr, nullptr},        // GNOME on X11 alone
        {{"x11", nullptr, "wayland-1", ":0", "GNOME"}, nullptr, nullptr},      // the player's X11 on GNOME
        {{nullptr, "0", "wayland-1", ":0", "GNOME"}, "wayland", nullptr},      // the player's acceleration
    };
    for (const Case& c : cases) {
        const DisplayDefaults defaults = chooseDisplayDefaults(c.environment);
        SCOPED_TRACE(testing::Message() << "driver " << (c.environment.videoDriver ? c.environment.videoDriver : "unset")
                                        << ", WAYLAND_DISPLAY " << (c.environment.waylandDisplay ? c.environment.waylandDisplay : "unset")
                                        << ", DISPLAY " << (c.environment.x11Display ? c.environment.x11Display : "unset"));
        if (c.driverAfter == nullptr) {
            EXPECT_EQ(defaults.videoDriver, nullptr);
        } else {
            EXPECT_STREQ(defaults.videoDriver, c.driverAfter);
        }
        if (c.accelAfter == nullptr) {
            EXPECT_EQ(defaults.framebufferAcceleration, nullptr);
        } else {
            EXPECT_STREQ(defaults.framebufferAcceleration, c.accelAfter);
        }
    }
}

// The defaults reach the environment, and the start-up still knows that the player chose no driver,
// so that a fallback driver SDL picks by itself is still told from the player's own choice.
TEST(RuntimeDefaults, DisplayDefaultsRememberThePlayersDriver)
{
    struct Case {
        const char* driverBefore;   // nullptr: unset
        const char* sdl3DriverBefore;   // SDL_VIDEO_DRIVER
        const char* waylandDisplay;
        const char* x11Display;
        const char* driverAfter;
        const char* accelAfter;
        bool playerChose;
        const char* currentDesktop = nullptr;
    };
    const Case cases[] = {
        {nullptr, nullptr, "wayland-1", ":0", "x11", nullptr, false},
        {nullptr, nullptr, "wayland-1", nullptr, nullptr, "1", false},
        {"wayland", nullptr, "wayland-1", ":0", "wayland", "1", true},
        {nullptr, "wayland", "wayland-1", ":0", nullptr, "1", true},   // SDL 3's own name for it
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "wayland-1", ":0", "wayland", "1", false, "GNOME"},
    };
    for (const Case& c : cases) {
        for (const char* name : {"SDL_VIDEODRIVER", "SDL_VIDEO_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "WAYLAND_DISPLAY", "DISPLAY",
                                 "XDG_CURRENT_DESKTOP"}) {
            unsetenv(name);
        }
        if (c.currentDesktop != nullptr) setenv("XDG_CURRENT_DESKTOP", c.currentDesktop, 1);
        if (c.driverBefore != nullptr) setenv("SDL_VIDEODRIVER", c.driverBefore, 1);
        if (c.sdl3DriverBefore != nullptr) setenv("SDL_VIDEO_DRIVER", c.sdl3DriverBefore, 1);
        if (c.waylandDisplay != nullptr) setenv("WAYLAND_DISPLAY", c.waylandDisplay, 1);
        if (c.x11Display != nullptr) setenv("DISPLAY", c.x11Display, 1);
        displayDefaults.playerChoseVideoDriver = !c.playerChose;
        setDisplayDefaults();
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const char* accel = std::getenv("SDL_FRAMEBUFFER_ACCELERATION");
        SCOPED_TRACE(testing::Message() << "case with driver " << (c.driverBefore ? c.driverBefore : "unset"));
        EXPECT_EQ(displayDefaults.playerChoseVideoDriver, c.playerChose);
        if (c.driverAfter == nullptr) {
            EXPECT_EQ(driver, nullptr);
        } else {
            ASSERT_NE(driver, nullptr);
            EXPECT_STREQ(driver, c.driverAfter);
        }
        if (c.accelAfter == nullptr) {
            EXPECT_EQ(accel, nullptr);
        } else {
            ASSERT_NE(accel, nullptr);
            EXPECT_STREQ(accel, c.accelAfter);
        }
        // The render defaults then leave the Wayland framebuffer alone and fill in the rest.
        setRenderDefaults();
        EXPECT_STREQ(std::getenv("SDL_FRAMEBUFFER_ACCELERATION"), c.accelAfter != nullptr ? c.accelAfter : "0");
    }
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_VIDEO_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "SDL_RENDER_DRIVER", "WAYLAND_DISPLAY", "DISPLAY",
                             "XDG_CURRENT_DESKTOP"}) {
        unsetenv(name);
    }
}

// The keyboard grab is on unless the player set the hint, to anything.
TEST(RuntimeDefaults, KeyboardGrabDefaultKeepsThePlayersValue)
{
    const struct {
        const char* before;   // nullptr: unset
        const char* after;
    } cases[] = {{nullptr, "1"}, {"0", "0"}, {"", ""}};
    for (const auto& c : cases) {
        unsetenv("SDL_GRAB_KEYBOARD");
        if (c.before != nullptr) setenv("SDL_GRAB_KEYBOARD", c.before, 1);
        setRenderDefaults();
        const char* grab = std::getenv("SDL_GRAB_KEYBOARD");
        ASSERT_NE(grab, nullptr);
        EXPECT_STREQ(grab, c.after);
    }
    unsetenv("SDL_GRAB_KEYBOARD");
    // The call fills in the two renderer variables too, although only the grab is checked here.
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
}
