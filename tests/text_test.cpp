#include <gtest/gtest.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "app/shell.hpp"
#include "render/frameBands.hpp"
#include "testSupport.hpp"
#include "ui/text.hpp"

namespace {

class Text : public FontScreenTest {
protected:
    // The screen as it should look with the kept text surface blitted at (x, y) onto black.
    bool screenShowsTextAt(int x, int y)
    {
        SDL_Surface* expected = testing_support::makeSurface(surface_->w, surface_->h);
        testing_support::fillSurface(expected, 0, 0, 0);
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_UpperBlit(text.textSurface, nullptr, expected, &at);
        bool same = true;
        for (int py = 0; py < surface_->h && same; ++py)
            for (int px = 0; px < surface_->w && same; ++px)
                same = testing_support::pixelAt(expected, px, py) == pixel(px, py);
        SDL_FreeSurface(expected);
        return same;
    }
    int litPixels() const
    {
        int n = 0;
        for (int y = 0; y < surface_->h; ++y)
            for (int x = 0; x < surface_->w; ++x) n += pixel(x, y) != 0;
        return n;
    }
};

}  // namespace

TEST_F(Text, IsCentredOnItsAnchor)
{
    drawText(u"Kilépés", 50, 87, FontSlot::Normal);
    ASSERT_NE(text.textSurface, nullptr);
    const int w = text.textSurface->w;
    const int h = text.textSurface->h;
    EXPECT_GT(litPixels(), 50);
    // (50, 87) on 1000x800 is pixel (500, 696).
    EXPECT_TRUE(screenShowsTextAt(500 - w / 2, 696 - h / 2));
}

TEST_F(Text, IsClippedAtTheScreenEdge)
{
    drawText(u"Tarkonya", 0, 0, FontSlot::Title);
    ASSERT_NE(text.textSurface, nullptr);
    EXPECT_TRUE(screenShowsTextAt(-(text.textSurface->w / 2), -(text.textSurface->h / 2)));
}

TEST_F(Text, FontsFollowTheirSlots)
{
    int normalW, normalH, lightW, lightH, titleW, titleH;
    TTF_SizeUNICODE(fontFor(FontSlot::Normal), reinterpret_cast<const Uint16*>(u"Indítás"), &normalW, &normalH);
    TTF_SizeUNICODE(fontFor(FontSlot::Highlight), reinterpret_cast<const Uint16*>(u"Indítás"), &lightW, &lightH);
    TTF_SizeUNICODE(fontFor(FontSlot::Title), reinterpret_cast<const Uint16*>(u"Indítás"), &titleW, &titleH);
    EXPECT_LT(normalH, lightH);
    EXPECT_LT(lightH, titleH);
    EXPECT_STREQ(fontPath(FontSlot::Highlight), "resources/Roboto-Light.ttf");
    for (FontSlot slot : {FontSlot::Small, FontSlot::Normal, FontSlot::Title})
        EXPECT_STREQ(fontPath(slot), "resources/Roboto-Thin.ttf");
    // Any other value is the title font.
    EXPECT_EQ(fontFor(static_cast<FontSlot>(7)), fontFor(FontSlot::Title));
    EXPECT_EQ(fontFor(static_cast<FontSlot>(-1)), fontFor(FontSlot::Title));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fontFor(static_cast<FontSlot>(i)), text.fonts[i]);
}

TEST_F(Text, KeepsOnlyTheLastRenderedText)
{
    drawText(u"Indítás", 50, 42, FontSlot::Normal);
    ASSERT_NE(text.textSurface, nullptr);
    const int first = text.textSurface->w;
    drawText(u"Beállítások", 50, 60, FontSlot::Normal);
    ASSERT_NE(text.textSurface, nullptr);
    EXPECT_GT(text.textSurface->w, first);
    freeTextSurface();
    EXPECT_EQ(text.textSurface, nullptr);
    freeTextSurface();   // freeing nothing is harmless
}

TEST_F(Text, AKeptMenuTextDrawsAsAFreshRenderingWould)
{
    // The first drawing renders the text, the second reuses it; both must show what the font
    // renders now, and a text that was let go of in between must still be whole.
    freeRenderedTexts();
    const SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* fresh = TTF_RenderUNICODE_Blended(fontFor(FontSlot::Highlight), reinterpret_cast<const Uint16*>(u"Betöltés"), white);
    ASSERT_NE(fresh, nullptr);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        testing_support::fillSurface(surface_, 0, 0, 0);
        drawText(u"Betöltés", 50, 51, FontSlot::Highlight);
        ASSERT_NE(text.textSurface, nullptr);
        ASSERT_EQ(text.textSurface->w, fresh->w);
        ASSERT_EQ(text.textSurface->h, fresh->h);
        SDL_Surface* kept = text.textSurface;
        text.textSurface = fresh;
        EXPECT_TRUE(screenShowsTextAt(500 - fresh->w / 2, 408 - fresh->h / 2));
        text.textSurface = kept;
        freeTextSurface();
    }
    EXPECT_EQ(text.renderedCount, 1u);
    SDL_FreeSurface(fresh);
}

TEST_F(Text, MenuTextsAreKeptPerFontAndStringUpToTheLimit)
{
    freeRenderedTexts();
    drawText(u"Indítás", 50, 42, FontSlot::Normal);
    drawText(u"Indítás", 50, 42, FontSlot::Highlight);
    drawText(u"Leírás", 50, 78, FontSlot::Normal);
    drawText(u"Indítás", 50, 42, FontSlot::Normal);
    EXPECT_EQ(text.renderedCount, 3u);
    // Past the limit all are let go of and the newest is kept alone, still drawn right.
    std::u16string name;
    for (std::size_t i = text.renderedCount; i <= renderedTextLimit; ++i) {
        name = u"sor ";
        for (std::size_t n = i; n > 0; n /= 10) name += static_cast<char16_t>(u'0' + n % 10);
        drawText(name.c_str(), 50, 50, FontSlot::Small);
        EXPECT_LE(text.renderedCount, renderedTextLimit);
    }
    EXPECT_EQ(text.renderedCount, 1u);
    int w = 0, h = 0;
    TTF_SizeUNICODE(fontFor(FontSlot::Small), reinterpret_cast<const Uint16*>(name.c_str()), &w, &h);
    ASSERT_NE(text.textSurface, nullptr);
    EXPECT_EQ(text.textSurface->w, w);
    // A text too long to keep is drawn all the same, and let go of like the score text.
    const std::u16string longLine(renderedTextUnits + 1, u'm');
    drawText(longLine.c_str(), 50, 50, FontSlot::Small);
    EXPECT_EQ(text.renderedCount, 1u);
    ASSERT_NE(text.textSurface, nullptr);
    TTF_SizeUNICODE(fontFor(FontSlot::Small), reinterpret_cast<const Uint16*>(longLine.c_str()), &w, &h);
    EXPECT_EQ(text.textSurface->w, w);
    freeTextSurface();
    freeRenderedTexts();
    EXPECT_EQ(text.renderedCount, 0u);
    EXPECT_EQ(text.textSurface, nullptr);
}

TEST_F(Text, WithoutAFontDrawsNothing)
{
    drawText(u"Indítás", 50, 42, FontSlot::Normal);
    testing_support::fillSurface(surface_, 0, 0, 0);
    _TTF_Font* saved[4];
    std::memcpy(saved, text.fonts, sizeof saved);
    for (auto& font : text.fonts) font = nullptr;
    drawText(u"Indítás", 50, 42, FontSlot::Normal);
    drawMenuItem(u"Indítás", 50, 42, 15, 4);
    std::memcpy(text.fonts, saved, sizeof saved);
    EXPECT_EQ(text.textSurface, nullptr);
    EXPECT_EQ(litPixels(), 0);
}

TEST(Fonts, AFontFileCutShortOrNoFileAtAllIsRefused)
{
    // A font cut short may still open, but its text comes out invisible: start-up must refuse it.
    struct Case {
        std::size_t thinBytes, lightBytes;   // how much of each file is kept; 0 keeps it whole
        const char* failed;                  // the file start-up names, null when it starts
    };
    const Case cases[] = {
        {0, 0, nullptr},
        {150000, 150000, "resources/Roboto-Thin.ttf"},
        {100000, 0, "resources/Roboto-Thin.ttf"},
        {0, 150000, "resources/Roboto-Light.ttf"},
        {0, 10, "resources/Roboto-Light.ttf"},   // too short to open at all
    };
    // The fonts the other tests open: the test directory's, else the project root's.
    const auto fontBytes = [](FontSlot slot) {
        const std::string here = testing_support::fileBytes(fontPath(slot));
        return here.empty() ? testing_support::fileBytes(std::string(TARKONYA_SOURCE_DIR) + "/" + fontPath(slot)) : here;
    };
    const std::string thin = fontBytes(FontSlot::Normal);
    const std::string light = fontBytes(FontSlot::Highlight);
    ASSERT_GT(thin.size(), 200000u) << "fonts missing from resources/";
    ASSERT_GT(light.size(), 200000u);
    std::vector<char> here(4096);
    ASSERT_NE(getcwd(here.data(), here.size()), nullptr);
    const std::string dir = testing_support::processFileName("fonts", "");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/resources").c_str(), 0755), 0);
    closeFonts();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.thinBytes) + " bytes of Thin, " + std::to_string(c.lightBytes) + " of Light");
        testing_support::writeFile(dir + "/" + fontPath(FontSlot::Normal), c.thinBytes ? thin.substr(0, c.thinBytes) : thin);
        testing_support::writeFile(dir + "/" + fontPath(FontSlot::Highlight), c.lightBytes ? light.substr(0, c.lightBytes) : light);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        const char* failed = nullptr;
        const bool started = initFonts(&failed);
        ASSERT_EQ(chdir(here.data()), 0);
        EXPECT_EQ(started, c.failed == nullptr);
        if (c.failed != nullptr) {
            ASSERT_NE(failed, nullptr);
            EXPECT_STREQ(failed, c.failed);
        }
        // A refused font is left closed; the others stay open for the closing at exit.
        for (int i = 0; i < 4; ++i) {
            const bool cut = (fontPath(FontSlot(i)) == fontPath(FontSlot::Highlight) ? c.lightBytes : c.thinBytes) != 0;
            EXPECT_EQ(text.fonts[i] == nullptr, cut) << "slot " << i;
        }
        closeFonts();
    }
    // Nor does anything but a file in a font's place hold start-up: a FIFO would wait in open() for ever.
    using testing_support::SpecialFile;
    testing_support::writeFile(dir + "/" + fontPath(FontSlot::Normal), thin);
    const std::string lightPath = dir + "/" + fontPath(FontSlot::Highlight);
    for (const SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Directory}) {
        SCOPED_TRACE(testing_support::specialFileName(kind));
        std::remove(lightPath.c_str());
        ASSERT_TRUE(testing_support::makeSpecialFile(kind, lightPath));
        ASSERT_EQ(chdir(dir.c_str()), 0);
        const char* failed = nullptr;
        bool started = true;
        {
            testing_support::HangGuard guard;
            started = initFonts(&failed);
        }
        ASSERT_EQ(chdir(here.data()), 0);
        EXPECT_FALSE(started);
        EXPECT_STREQ(failed, "resources/Roboto-Light.ttf");
        closeFonts();
    }
    for (const char* name : {"Roboto-Thin.ttf", "Roboto-Light.ttf"}) std::remove((dir + "/resources/" + name).c_str());
    rmdir((dir + "/resources").c_str());
    rmdir(dir.c_str());
    EXPECT_TRUE(testing_support::openFontsHereOrFromRoot());   // for the tests after this one
}

TEST(TextJoin, ConcatWideJoinsTheUnits)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        std::u16string joined;
    };
    const Case cases[] = {
        {u"Ábel", u" pontszáma: 12", u"Ábel pontszáma: 12"},
        {u"", u"x", u"x"},
        {u"Ő", u"", u"Ő"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        const std::u16string joined = concatWide(c.a, c.b);
        EXPECT_EQ(joined, c.joined);
        EXPECT_EQ(joined.c_str()[joined.size()], u'\0');
    }
    EXPECT_EQ(concatWide(u"Ábel", u"!").substr(0, 4), u"Ábel");
}

TEST_F(Text, KeptTextsOverTheClearAreDrawnAsTheirBlitDrawsThem)
{
    // Each case: a screen format, where the text lands, what lies under it besides the clear and a
    // clip rectangle. The kept blend stands in only where every pixel that the text shows on holds
    // the clear, byte for byte; a pixel beneath a clear part of the text may hold anything where the
    // runtime's blit leaves the text's clear pixels alone. sdl12-compat over SDL 3 sets the unused byte
    // of an XRGB screen under every pixel of the text, clear ones too: there the text shows on all of
    // its box, and only the blit draws it over another colour anywhere in the box.
    struct Case {
        const char* what;
        Uint32 amask;
        int xPercent, yPercent;
        SDL_Rect other;   // a rectangle of another colour painted before the text, if w > 0
        SDL_Rect clip;    // the screen's clip rectangle, the whole screen if w == 0
        bool fromBlend;
    };
    SDL_Surface* title = TTF_RenderUNICODE_Blended(fontFor(FontSlot::Title),
                                                   reinterpret_cast<const Uint16*>(u"Beállítások"), {255, 255, 255, 0});
    ASSERT_NE(title, nullptr);
    const Sint16 titleLeft = static_cast<Sint16>(500 - title->w / 2), titleTop = static_cast<Sint16>(400 - title->h / 2);
    // Its top left corner shows nothing: the row above the accents.
    ASSERT_EQ(testing_support::pixelAt(title, 0, 0) & title->format->Amask, 0u);
    SDL_Surface* xrgb = SDL_CreateRGBSurface(SDL_SWSURFACE, title->w, title->h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    ASSERT_NE(xrgb, nullptr);
    const Uint32 xrgbClear = SDL_MapRGB(xrgb->format, 40, 0, 0);
    SDL_FillRect(xrgb, nullptr, xrgbClear);
    SDL_Rect origin = {0, 0, 0, 0};
    SDL_UpperBlit(title, nullptr, xrgb, &origin);
    const bool blitLeavesClearPixels = *static_cast<const Uint32*>(xrgb->pixels) == xrgbClear;
    SDL_FreeSurface(xrgb);
    SDL_FreeSurface(title);
    const Case cases[] = {
        {"XRGB", 0, 50, 50, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
        {"ARGB", 0xFF000000, 50, 50, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
        {"cut by the top left corner", 0, 1, 1, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
        {"cut by the bottom right corner", 0, 99, 99, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
        {"a narrower clip", 0, 50, 50, {0, 0, 0, 0}, {480, 380, 60, 50}, true},
        {"under a clear pixel of the text", 0, 50, 50, {titleLeft, titleTop, 1, 1}, {0, 0, 0, 0}, blitLeavesClearPixels},
        {"a row under the letters", 0, 50, 50, {0, 400, 1000, 1}, {0, 0, 0, 0}, false},
        {"rows under the letters", 0, 50, 50, {0, 395, 1000, 3}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeRenderedTexts();
        SDL_Surface* screens[2];
        for (SDL_Surface*& s : screens) {
            s = SDL_CreateRGBSurface(SDL_SWSURFACE, 1000, 800, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, c.amask);
            ASSERT_NE(s, nullptr);
            // Stale pixels outside the clip rectangle must stay.
            testing_support::fillSurface(s, 7, 70, 170);
            if (c.clip.w > 0) SDL_SetClipRect(s, &c.clip);
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 0, 0));
            SDL_Rect other = c.other;
            if (other.w > 0) SDL_FillRect(s, &other, SDL_MapRGB(s->format, 41, 0, 0));
        }
        display.screen = screens[0];
        display.backgroundColour = SDL_MapRGB(screens[0]->format, 40, 0, 0);
        // Twice over fresh screens: the first drawing makes the blend, the second uses the kept one.
        const std::size_t drawsBefore = text.drawsFromBlend;
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                SDL_Rect whole = screens[0]->clip_rect;
                SDL_SetClipRect(screens[0], nullptr);
                testing_support::fillSurface(screens[0], 7, 70, 170);
                SDL_SetClipRect(screens[0], &whole);
                SDL_FillRect(screens[0], nullptr, display.backgroundColour);
                SDL_Rect other = c.other;
                if (other.w > 0) SDL_FillRect(screens[0], &other, SDL_MapRGB(screens[0]->format, 41, 0, 0));
            }
            drawText(u"Beállítások", c.xPercent, c.yPercent, FontSlot::Title);
        }
        ASSERT_NE(text.textSurface, nullptr);
        ASSERT_EQ(text.renderedCount, 1u);
        EXPECT_EQ(text.drawsFromBlend - drawsBefore, c.fromBlend ? 2u : 0u);
        SDL_Rect at = {static_cast<Sint16>(percentToPixels(c.xPercent, true) - text.textSurface->w / 2),
                       static_cast<Sint16>(percentToPixels(c.yPercent, false) - text.textSurface->h / 2), 0, 0};
        SDL_UpperBlit(text.textSurface, nullptr, screens[1], &at);
        EXPECT_EQ(testing_support::differingPixels(screens[0], screens[1]), 0);
        display.screen = surface_;
        for (SDL_Surface* s : screens) SDL_FreeSurface(s);
    }
    display.backgroundColour = 0;
    freeRenderedTexts();
}

TEST_F(Text, TextsRecordedInAFrameComeOutAsDrawnAtOnceFrameAfterFrame)
{
    // Frames in turn on a screen that keeps them, recorded over their clear and painted in bands over
    // the last, each against the same frame drawn at once. Every text waits for the bands: a kept text
    // that lands on the clear alone is copied from its blend, one over an earlier paint or a clear of
    // another colour, one too long to keep, and one that lets go of the kept texts are blitted there.
    struct Item {
        const char16_t* s;   // a text, or a rectangle over the columns and rows below if null
        int x, y;            // % of the screen; a rectangle's left and top in pixels
        FontSlot slot;
    };
    struct Case {
        const char* what;
        std::vector<Item> items;
        bool allFromBlend;  // whether every text lands on the clear alone
        bool anew;          // whether the kept texts are let go of first
        bool otherClear = false;   // whether the frame is cleared in another colour than the background
    };
    const std::u16string longLine(renderedTextUnits + 1, u'm');
    const Item title{u"Tarkonya", 50, 20, FontSlot::Title}, start{u"Indítás", 50, 42, FontSlot::Normal},
        startLit{u"Indítás", 50, 42, FontSlot::Highlight}, back{u"Visszalépés", 50, 87, FontSlot::Normal},
        box{nullptr, 440, 320, FontSlot::Small};
    // Numbers side by side, more than are kept: the kept ones are let go of while the frame is recorded.
    std::vector<std::u16string> numbers;
    std::vector<Item> grid{title};
    for (int k = 0; k < static_cast<int>(renderedTextLimit) + 8; ++k) {
        std::u16string n(3, u'#');
        n[1] = static_cast<char16_t>(u'A' + k % 26);
        n[2] = static_cast<char16_t>(u'0' + k / 26);
        numbers.push_back(n);
    }
    for (int k = 0; k < static_cast<int>(numbers.size()); ++k) {
        grid.push_back({numbers[k].c_str(), 6 + 11 * (k % 9), 32 + 8 * (k / 9), FontSlot::Small});
    }
    const Case frames[] = {
        {"texts apart", {title, start, back}, true, false},
        {"the same again", {title, start, back}, true, false},
        {"an item lit", {title, startLit, back}, true, false},
        {"an item moved", {title, {u"Indítás", 51, 42, FontSlot::Normal}, back}, true, false},
        {"a rectangle after the texts", {title, start, box}, true, false},
        {"a text over a rectangle", {title, box, start, back}, false, false},
        {"texts over each other", {title, {u"Indítás", 50, 21, FontSlot::Normal}, back}, false, false},
        {"a text too long to keep", {title, {longLine.c_str(), 50, 60, FontSlot::Small}, back}, false, false},
        {"more texts than are kept", grid, false, false},
        {"a clear of another colour", {title, start, back}, false, false, true},
        {"the texts made anew", {title, start, back}, true, true},
        {"back to the first", {title, start, back}, true, false},
    };
    SDL_Surface* atOnce = testing_support::makeSurface(surface_->w, surface_->h);
    display.backgroundColour = SDL_MapRGB(surface_->format, 40, 0, 0);
    const Uint32 boxPixel = SDL_MapRGB(surface_->format, 0, 90, 40);
    freeRenderedTexts();
    frameBands.keepsFrames = true;
    forgetFrames();
    const auto draw = [&](const Case& c, SDL_Surface* s) {
        display.screen = s;
        for (const Item& item : c.items) {
            if (item.s != nullptr) {
                drawText(item.s, item.x, item.y, item.slot);
            } else {
                paintRectangle(s, item.x, item.x + 150, item.y, item.y + 90, boxPixel);
            }
        }
    };
    for (const Case& c : frames) {
        SCOPED_TRACE(c.what);
        if (c.anew) freeRenderedTexts();
        const Uint32 clear = c.otherClear ? boxPixel : display.backgroundColour;
        SDL_FillRect(atOnce, nullptr, clear);
        draw(c, atOnce);
        beginFrameBands(surface_);
        paintRectangle(surface_, 0, surface_->w - 1, 0, surface_->h - 1, clear);
        const std::size_t blendDraws = text.drawsFromBlend;
        draw(c, surface_);
        EXPECT_EQ(frameBands.surface, surface_);   // nothing painted the frame early
        const auto texts = std::count_if(c.items.begin(), c.items.end(), [](const Item& item) { return item.s != nullptr; });
        if (c.allFromBlend) {
            EXPECT_EQ(text.drawsFromBlend - blendDraws, static_cast<std::size_t>(texts));
        }
        paintFrameBands();
        EXPECT_EQ(testing_support::differingPixels(surface_, atOnce), 0);
    }
    frameBands.keepsFrames = false;
    forgetFrames();
    display.screen = surface_;
    display.backgroundColour = 0;
    SDL_FreeSurface(atOnce);
    freeRenderedTexts();
}
