/*
 * Puts environment variables into a known state, calls setRenderDefaults and reads them back with
 * getenv. Each case first unsets the variables it checks, so neither the previous case nor the
 * shell that started the tests affects it. The environment belongs to the whole process, so both
 * tests end by unsetting what was set.
 */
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
