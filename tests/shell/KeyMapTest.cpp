/*
 * Checks how SDL input is turned into what the Rocket library expects: key identifiers, modifier
 * bits, wheel steps and UTF-16 text, and which keys are left to the window system. The functions
 * are called directly with made-up values, without opening a window or running an event loop. The
 * key lookups call WindowInput::Start first; the other tests do without it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/shell/WindowInput.h"

using namespace Rocket::Core::Input;

namespace {

// The identifier is a plain number, not the library's enumerator, so a row fails if the numbering
// itself ever shifts.
struct KeyCase {
    SDL_Keycode key;
    int identifier;
};
// Without a printer GoogleTest would show the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << SDL_GetKeyName(c.key) << " -> " << c.identifier; }

class KeyMap : public ::testing::TestWithParam<KeyCase> {
protected:
    // Runs once before the first row, not before each one.
    static void SetUpTestSuite() { WindowInput::Start(); }
};

TEST_P(KeyMap, GivesTheIdentifierOfTheKeysMeaning)
{
    EXPECT_EQ(WindowInput::KeyIdentifierFor(GetParam().key), GetParam().identifier) << SDL_GetKeyName(GetParam().key);
}

// The numbers the game controller and the command handlers compare against, the ends
// of every range, and keys that share an identifier.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyMap,
    ::testing::Values(
        KeyCase{SDLK_SPACE, 1}, KeyCase{SDLK_0, 2}, KeyCase{SDLK_9, 11}, KeyCase{SDLK_a, 12}, KeyCase{SDLK_c, 14},
        KeyCase{SDLK_f, 17}, KeyCase{SDLK_n, 25}, KeyCase{SDLK_x, 35}, KeyCase{SDLK_z, 37}, KeyCase{SDLK_SEMICOLON, 38},
        KeyCase{SDLK_EQUALS, 39}, KeyCase{SDLK_PLUS, 39}, KeyCase{SDLK_COMMA, 40}, KeyCase{SDLK_MINUS, 41},
        KeyCase{SDLK_PERIOD, 42}, KeyCase{SDLK_SLASH, 43}, KeyCase{SDLK_BACKQUOTE, 44}, KeyCase{SDLK_LEFTBRACKET, 45},
        KeyCase{SDLK_BACKSLASH, 46}, KeyCase{SDLK_RIGHTBRACKET, 47}, KeyCase{SDLK_QUOTE, 48}, KeyCase{SDLK_LESS, 50},
        KeyCase{SDLK_KP_0, 51}, KeyCase{SDLK_KP_1, 52}, KeyCase{SDLK_KP_9, 60}, KeyCase{SDLK_KP_MULTIPLY, 62},
        KeyCase{SDLK_KP_PLUS, 63}, KeyCase{SDLK_KP_MINUS, 65}, KeyCase{SDLK_KP_PERIOD, 66}, KeyCase{SDLK_KP_DIVIDE, 67},
        KeyCase{SDLK_BACKSPACE, 69}, KeyCase{SDLK_TAB, 70}, KeyCase{SDLK_RETURN, 72}, KeyCase{SDLK_KP_ENTER, 72},
        KeyCase{SDLK_PAUSE, 73}, KeyCase{SDLK_CAPSLOCK, 74}, KeyCase{SDLK_ESCAPE, 81}, KeyCase{SDLK_PAGEUP, 86},
        KeyCase{SDLK_PAGEDOWN, 87}, KeyCase{SDLK_END, 88}, KeyCase{SDLK_HOME, 89}, KeyCase{SDLK_LEFT, 90},
        KeyCase{SDLK_UP, 91}, KeyCase{SDLK_RIGHT, 92}, KeyCase{SDLK_DOWN, 93}, KeyCase{SDLK_PRINTSCREEN, 97},
        KeyCase{SDLK_INSERT, 98}, KeyCase{SDLK_DELETE, 99}, KeyCase{SDLK_LGUI, 101}, KeyCase{SDLK_APPLICATION, 103},
        KeyCase{SDLK_F1, 107}, KeyCase{SDLK_F10, 116}, KeyCase{SDLK_F12, 118}, KeyCase{SDLK_F13, 119},
        KeyCase{SDLK_F24, 130}, KeyCase{SDLK_NUMLOCKCLEAR, 131}, KeyCase{SDLK_SCROLLLOCK, 132},
        KeyCase{SDLK_LSHIFT, 138}, KeyCase{SDLK_RSHIFT, 138}, KeyCase{SDLK_LCTRL, 140}, KeyCase{SDLK_RCTRL, 140},
        KeyCase{SDLK_LALT, 142}, KeyCase{SDLK_RALT, 142}, KeyCase{SDLK_AC_BACK, 144}, KeyCase{SDLK_VOLUMEUP, 153},
        KeyCase{SDLK_CALCULATOR, 161}, KeyCase{SDLK_UNKNOWN, 0}, KeyCase{SDLK_KP_A, 0}, KeyCase{SDLK_BRIGHTNESSUP, 0}));

TEST(KeyMapRange, NoKeyGivesTheLeftRightOrUnusedIdentifiers)
{
    // This is a plain TEST, so the suite setup of KeyMap does not run for it. It must also work
    // when run alone, with a filter.
    WindowInput::Start();
    const int never[] = {61, 68, 75, 79, 104, 106, 139, 141, 143};
    // The macro builds the codes SDL uses for keys without a character, such as arrows and F1.
    // Printable keys have their character as code, like SDLK_a, and are sampled in the table
    // above.
    for (SDL_Scancode code = SDL_SCANCODE_UNKNOWN; code < SDL_NUM_SCANCODES; code = SDL_Scancode(code + 1)) {
        const int identifier = WindowInput::KeyIdentifierFor(SDL_SCANCODE_TO_KEYCODE(code));
        EXPECT_LE(identifier, 174);
        for (int n : never)
            EXPECT_NE(identifier, n) << "scancode " << code;
    }
}

struct ModifierCase {
    Uint16 sdl;
    int bits;
};
void PrintTo(const ModifierCase& c, std::ostream* os) { *os << "SDL " << c.sdl << " -> " << c.bits; }

class ModifierBits : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(ModifierBits, FollowTheTable) { EXPECT_EQ(WindowInput::ModifierBits(GetParam().sdl), GetParam().bits); }

// Left and right keys share a bit and count once: both shifts with num lock give 2 + 32 = 34, and
// caps lock with control gives 16 + 1 = 17. The GUI, mode and scroll lock bits add nothing.
INSTANTIATE_TEST_SUITE_P(Table, ModifierBits,
                         ::testing::Values(ModifierCase{KMOD_NONE, 0}, ModifierCase{KMOD_LCTRL, 1},
                                           ModifierCase{KMOD_RCTRL, 1}, ModifierCase{KMOD_LSHIFT, 2},
                                           ModifierCase{KMOD_RSHIFT, 2}, ModifierCase{KMOD_LALT, 4},
                                           ModifierCase{KMOD_RALT, 4}, ModifierCase{KMOD_CAPS, 16},
                                           ModifierCase{KMOD_NUM, 32}, ModifierCase{KMOD_CAPS | KMOD_LCTRL, 17},
                                           ModifierCase{KMOD_LGUI | KMOD_MODE | KMOD_SCROLL, 0},
                                           ModifierCase{KMOD_LSHIFT | KMOD_RSHIFT | KMOD_NUM, 34}));

TEST(SystemKeys, AltHeldAltItselfAndF10StayWithTheWindowSystem)
{
    // The second argument holds the library's KM_ bits, not SDL's KMOD_ ones. Alt decides whatever
    // else is held, as the shift in the next line shows; F10 and the Alt keys count even with no
    // modifier.
    EXPECT_TRUE(WindowInput::IsSystemKey(SDLK_a, KM_ALT));
    EXPECT_TRUE(WindowInput::IsSystemKey(SDLK_F4, KM_ALT | KM_SHIFT));
    EXPECT_TRUE(WindowInput::IsSystemKey(SDLK_F10, 0));
    EXPECT_TRUE(WindowInput::IsSystemKey(SDLK_LALT, 0));
    EXPECT_TRUE(WindowInput::IsSystemKey(SDLK_RALT, 0));
    EXPECT_FALSE(WindowInput::IsSystemKey(SDLK_a, KM_CTRL | KM_SHIFT | KM_CAPSLOCK));
    EXPECT_FALSE(WindowInput::IsSystemKey(SDLK_F9, 0));
}

TEST(Wheel, OneNotchAwayFromTheUserIsMinusOne)
{
    SDL_MouseWheelEvent wheel{};
    wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // SDL counts turns away from the user as positive, and the result has the opposite sign. The
    // size is kept, so 3 notches give -3.
    wheel.y = 1;
    EXPECT_EQ(WindowInput::WheelDelta(wheel), -1);
    wheel.y = -1;
    EXPECT_EQ(WindowInput::WheelDelta(wheel), 1);
    wheel.y = 3;
    EXPECT_EQ(WindowInput::WheelDelta(wheel), -3);
    wheel.direction = SDL_MOUSEWHEEL_FLIPPED; // natural scrolling reports the finger's way
    // With the flipped direction SDL's sign is reversed, so -1 here means the same turn as +1 in
    // the normal direction, and the result is again -1.
    wheel.y = -1;
    EXPECT_EQ(WindowInput::WheelDelta(wheel), -1);
}

TEST(TextInput, Utf8BecomesUtf16WithMalformedBytesDropped)
{
    EXPECT_EQ(WindowInput::Utf16FromUtf8("a"), u"a");
    EXPECT_EQ(WindowInput::Utf16FromUtf8("\xC3\xA9"), u"\u00E9");
    EXPECT_EQ(WindowInput::Utf16FromUtf8("\xE2\x82\xAC"), u"\u20AC");
    // Characters above U+FFFF take two units, here D83D and DE00.
    EXPECT_EQ(WindowInput::Utf16FromUtf8("\xF0\x9F\x98\x80"), u"\U0001F600"); // a surrogate pair
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one. Only the bad byte is dropped; the text on both sides of it stays.
    EXPECT_EQ(WindowInput::Utf16FromUtf8("a\xFF"
                                         "b"),
              u"ab");
    EXPECT_EQ(WindowInput::Utf16FromUtf8("\xC3"), u"");         // cut short
    // Decoded without a length check, these two bytes would give "/", which has a one-byte form.
    EXPECT_EQ(WindowInput::Utf16FromUtf8("\xC0\xAF"), u"");     // overlong
    // The bytes would decode to U+D800, which is half of a pair and no character.
    EXPECT_EQ(WindowInput::Utf16FromUtf8("\xED\xA0\x80"), u""); // a lone surrogate
}

} // namespace
