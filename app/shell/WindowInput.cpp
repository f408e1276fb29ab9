/*
 * Filters SDL events and passes them on to one GUI context. HandleMessage is the entry point: a
 * key event has its modifiers translated first, is then tested as a system key, and only after
 * that is looked up as an identifier. The lookup uses keyMap, which Start fills through
 * BuildKeyTable, so Start has to run before keys can be recognised. The flag textFromSystemKey
 * links two events, carrying the verdict on a key down to the text event that follows it.
 */
#include "app/shell/WindowInput.h"

#include <unordered_map>

#include <Rocket/Core/Context.h>
#include <Rocket/Debugger/Debugger.h>

#include "game/PrintableText.h"

using namespace Rocket::Core::Input;

namespace {

Rocket::Core::Context* target = nullptr;
// SDL sends a key's text right after its key down; the text of a key that stays with
// the window system stays there too.
bool textFromSystemKey = false;
std::unordered_map<SDL_Keycode, KeyIdentifier> keyMap;

// Both ends are included. This works only where SDL's codes and the GUI's identifiers both run
// consecutively in the same order: with SDLK_a mapped to KI_A, SDLK_c becomes KI_A + 2.
void mapRange(SDL_Keycode first, SDL_Keycode last, int firstIdentifier)
{
    for (SDL_Keycode key = first; key <= last; ++key)
        keyMap[key] = static_cast<KeyIdentifier>(firstIdentifier + (key - first));
}

// An entry for a key that is already in the map replaces the earlier one.
void map(std::initializer_list<std::pair<SDL_Keycode, KeyIdentifier>> entries)
{
    for (const auto& [key, identifier] : entries)
        keyMap[key] = identifier;
}

// The second legend of a keypad key, which it means while Num Lock is off.
KeyIdentifier keypadNavigation(SDL_Keycode key)
{
    switch (key) {
    case SDLK_KP_7: return KI_HOME;
    case SDLK_KP_8: return KI_UP;
    case SDLK_KP_9: return KI_PRIOR;
    case SDLK_KP_4: return KI_LEFT;
    case SDLK_KP_5: return KI_CLEAR;
    case SDLK_KP_6: return KI_RIGHT;
    case SDLK_KP_1: return KI_END;
    case SDLK_KP_2: return KI_DOWN;
    case SDLK_KP_3: return KI_NEXT;
    case SDLK_KP_0: return KI_INSERT;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL: return KI_DELETE;
    // Tells the caller to use the table instead, so keypad operators and Enter mean the same with
    // Num Lock on or off.
    default: return KI_UNKNOWN;
    }
}

// The GUI's numbering differs from SDL's, which counts the middle button before the right one. For
// other buttons -1 makes HandleMessage drop the event.
int mouseButtonIndex(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

} // namespace

namespace WindowInput {

bool Start()
{
    BuildKeyTable();
    return true;
}

void BuildKeyTable()
{
    // Starting from an empty map lets the table be built again without keeping old entries.
    keyMap.clear();
    map({{SDLK_SPACE, KI_SPACE}});
    mapRange(SDLK_0, SDLK_9, KI_0);
    mapRange(SDLK_a, SDLK_z, KI_A);
    // Punctuation by its US position; the shifted symbols that other layouts put on a
    // key of their own map to the same key.
    map({{SDLK_SEMICOLON, KI_OEM_1},
         {SDLK_COLON, KI_OEM_1},
         {SDLK_EQUALS, KI_OEM_PLUS},
         {SDLK_PLUS, KI_OEM_PLUS},
         {SDLK_COMMA, KI_OEM_COMMA},
         {SDLK_MINUS, KI_OEM_MINUS},
         {SDLK_UNDERSCORE, KI_OEM_MINUS},
         {SDLK_PERIOD, KI_OEM_PERIOD},
         {SDLK_SLASH, KI_OEM_2},
         {SDLK_QUESTION, KI_OEM_2},
         {SDLK_BACKQUOTE, KI_OEM_3},
         {SDLK_LEFTBRACKET, KI_OEM_4},
         {SDLK_BACKSLASH, KI_OEM_5},
         {SDLK_RIGHTBRACKET, KI_OEM_6},
         {SDLK_QUOTE, KI_OEM_7},
         {SDLK_QUOTEDBL, KI_OEM_7},
         {SDLK_LESS, KI_OEM_102}});
    // SDL's keypad codes run from 1 to 9 with 0 after the 9, so the zero cannot be part of this
    // range and has its own entry.
    mapRange(SDLK_KP_1, SDLK_KP_9, KI_NUMPAD1);
    map({{SDLK_KP_0, KI_NUMPAD0},
         {SDLK_KP_MULTIPLY, KI_MULTIPLY},
         {SDLK_KP_PLUS, KI_ADD},
         {SDLK_SEPARATOR, KI_SEPARATOR},
         {SDLK_KP_COMMA, KI_SEPARATOR},
         {SDLK_KP_MINUS, KI_SUBTRACT},
         {SDLK_KP_PERIOD, KI_DECIMAL},
         {SDLK_KP_DECIMAL, KI_DECIMAL},
         {SDLK_KP_DIVIDE, KI_DIVIDE},
         {SDLK_KP_ENTER, KI_RETURN}});
    map({{SDLK_BACKSPACE, KI_BACK},
         {SDLK_TAB, KI_TAB},
         {SDLK_CLEAR, KI_CLEAR},
         {SDLK_RETURN, KI_RETURN},
         {SDLK_RETURN2, KI_RETURN},
         {SDLK_PAUSE, KI_PAUSE},
         {SDLK_CAPSLOCK, KI_CAPITAL},
         {SDLK_ESCAPE, KI_ESCAPE},
         {SDLK_PAGEUP, KI_PRIOR},
         {SDLK_PRIOR, KI_PRIOR},
         {SDLK_PAGEDOWN, KI_NEXT},
         {SDLK_END, KI_END},
         {SDLK_HOME, KI_HOME},
         {SDLK_LEFT, KI_LEFT},
         {SDLK_UP, KI_UP},
         {SDLK_RIGHT, KI_RIGHT},
         {SDLK_DOWN, KI_DOWN},
         {SDLK_SELECT, KI_SELECT},
         {SDLK_EXECUTE, KI_EXECUTE},
         {SDLK_PRINTSCREEN, KI_SNAPSHOT},
         {SDLK_INSERT, KI_INSERT},
         {SDLK_DELETE, KI_DELETE},
         {SDLK_HELP, KI_HELP},
         {SDLK_LGUI, KI_LWIN},
         {SDLK_RGUI, KI_RWIN},
         {SDLK_APPLICATION, KI_APPS},
         {SDLK_SLEEP, KI_SLEEP}});
    // Two ranges, because SDL's codes for F12 and F13 are not adjacent.
    mapRange(SDLK_F1, SDLK_F12, KI_F1);
    mapRange(SDLK_F13, SDLK_F24, KI_F13);
    // Left and right modifier keys both give the plain key: the GUI tells them apart nowhere.
    map({{SDLK_NUMLOCKCLEAR, KI_NUMLOCK},
         {SDLK_SCROLLLOCK, KI_SCROLL},
         {SDLK_LSHIFT, KI_SHIFT},
         {SDLK_RSHIFT, KI_SHIFT},
         {SDLK_LCTRL, KI_CONTROL},
         {SDLK_RCTRL, KI_CONTROL},
         {SDLK_LALT, KI_MENU},
         {SDLK_RALT, KI_MENU}});
    map({{SDLK_AC_BACK, KI_BROWSER_BACK},
         {SDLK_AC_FORWARD, KI_BROWSER_FORWARD},
         {SDLK_AC_REFRESH, KI_BROWSER_REFRESH},
         {SDLK_AC_STOP, KI_BROWSER_STOP},
         {SDLK_AC_SEARCH, KI_BROWSER_SEARCH},
         {SDLK_AC_BOOKMARKS, KI_BROWSER_FAVORITES},
         {SDLK_AC_HOME, KI_BROWSER_HOME},
         {SDLK_MUTE, KI_VOLUME_MUTE},
         {SDLK_AUDIOMUTE, KI_VOLUME_MUTE},
         {SDLK_VOLUMEDOWN, KI_VOLUME_DOWN},
         {SDLK_VOLUMEUP, KI_VOLUME_UP},
         {SDLK_AUDIONEXT, KI_MEDIA_NEXT_TRACK},
         {SDLK_AUDIOPREV, KI_MEDIA_PREV_TRACK},
         {SDLK_AUDIOSTOP, KI_MEDIA_STOP},
         {SDLK_AUDIOPLAY, KI_MEDIA_PLAY_PAUSE},
         {SDLK_MAIL, KI_LAUNCH_MAIL},
         {SDLK_MEDIASELECT, KI_LAUNCH_MEDIA_SELECT},
         {SDLK_COMPUTER, KI_LAUNCH_APP1},
         {SDLK_APP1, KI_LAUNCH_APP1},
         {SDLK_CALCULATOR, KI_LAUNCH_APP2},
         {SDLK_APP2, KI_LAUNCH_APP2},
         {SDLK_CRSEL, KI_CRSEL},
         {SDLK_EXSEL, KI_EXSEL}});
}

void SetTarget(Rocket::Core::Context* context)
{
    target = context;
    // Forgets a pending system key, so that it cannot swallow the first text meant for the new
    // context.
    textFromSystemKey = false;
}

KeyIdentifier KeyIdentifierFor(SDL_Keycode key)
{
    // A search with find, unlike the index operator, adds no entry for an unknown key.
    auto found = keyMap.find(key);
    return found == keyMap.end() ? KI_UNKNOWN : found->second;
}

KeyIdentifier KeyIdentifierFor(SDL_Keycode key, int modifierBits)
{
    // Has to come before the table, which knows the keypad digits only as digits: SDLK_KP_7 gives
    // KI_HOME without the Num Lock bit and KI_NUMPAD7 with it.
    if (!(modifierBits & KM_NUMLOCK))
        if (const KeyIdentifier navigation = keypadNavigation(key); navigation != KI_UNKNOWN)
            return navigation;
    return KeyIdentifierFor(key);
}

int ModifierBits(Uint16 sdlModifiers)
{
    int bits = 0;
    // SDL's KMOD_CTRL, KMOD_SHIFT and KMOD_ALT each cover the left and the right key, so either
    // one sets the bit.
    if (sdlModifiers & KMOD_CTRL)
        bits |= KM_CTRL;
    if (sdlModifiers & KMOD_SHIFT)
        bits |= KM_SHIFT;
    if (sdlModifiers & KMOD_ALT)
        bits |= KM_ALT;
    if (sdlModifiers & KMOD_CAPS)
        bits |= KM_CAPSLOCK;
    if (sdlModifiers & KMOD_NUM)
        bits |= KM_NUMLOCK;
    return bits;
}

// Used for mouse events, which carry no modifiers of their own in SDL, unlike key events.
int ModifierState() { return ModifierBits(static_cast<Uint16>(SDL_GetModState())); }

bool IsSystemKey(SDL_Keycode key, int modifierBits)
{
    // The Alt keys are named besides the Alt bit because the bit may already be gone when the
    // release of Alt itself is reported.
    return (modifierBits & KM_ALT) || key == SDLK_F10 || key == SDLK_LALT || key == SDLK_RALT;
}

int WheelDelta(const SDL_MouseWheelEvent& wheel)
{
    // A flipped wheel reports the opposite sign, which is undone first. One notch away from the
    // user is y = 1 normally or y = -1 when flipped; both give -1.
    const int awayFromUser = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    return -awayFromUser;
}

std::u16string Utf16FromUtf8(std::string_view text)
{
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = utf8SequenceLength(text, i, codePoint);
        if (length == 0) {
            ++i; // a byte of no well-formed sequence is dropped
            continue;
        }
        if (codePoint >= 0x10000) {
            // Code points above 0xFFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its
            // upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
            codePoint -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (codePoint >> 10));
            units += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        } else {
            units += static_cast<char16_t>(codePoint);
        }
        i += length;
    }
    return units;
}

void HandleMessage(const SDL_Event& event)
{
    if (!target)
        return;

    switch (event.type) {
    case SDL_KEYDOWN: {
        const SDL_Keycode sym = event.key.keysym.sym;
        const int modifiers = ModifierBits(event.key.keysym.mod);
        // Set anew on each key down that gets here. A system key that types nothing, such as F10,
        // therefore cannot suppress the text of the next ordinary key.
        textFromSystemKey = IsSystemKey(sym, modifiers);
        if (textFromSystemKey)
            return;
        const KeyIdentifier key = KeyIdentifierFor(sym, modifiers);
        // Shift with the backquote key shows or hides the library's debugger; the GUI context does
        // not get this key down.
        if (key == KI_OEM_3 && (modifiers & KM_SHIFT)) {
            Rocket::Debugger::SetVisible(!Rocket::Debugger::IsVisible());
            return;
        }
        target->ProcessKeyDown(key, modifiers);
        // SDL types no character for Enter; the GUI expects a line feed.
        if (key == KI_RETURN)
            target->ProcessTextInput(Rocket::Core::word{'\n'});
        return;
    }
    case SDL_KEYUP: {
        const SDL_Keycode sym = event.key.keysym.sym;
        const int modifiers = ModifierBits(event.key.keysym.mod);
        if (IsSystemKey(sym, modifiers))
            return;
        target->ProcessKeyUp(KeyIdentifierFor(sym, modifiers), modifiers);
        return;
    }
    case SDL_TEXTINPUT: {
        if (textFromSystemKey) {
            // Cleared after one text event, so a single system key suppresses no more than that.
            textFromSystemKey = false;
            return;
        }
        // Units below 32 are control characters and are skipped; the line feed for Enter is sent
        // from the key down. A character beyond U+FFFF reaches the GUI as two calls, one for each
        // surrogate.
        for (char16_t unit : Utf16FromUtf8(event.text.text))
            if (unit >= 32)
                target->ProcessTextInput(static_cast<Rocket::Core::word>(unit));
        return;
    }
    case SDL_MOUSEMOTION: target->ProcessMouseMove(event.motion.x, event.motion.y, ModifierState()); return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = mouseButtonIndex(event.button.button);
        if (button < 0)
            return;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            target->ProcessMouseButtonDown(button, ModifierState());
        else
            target->ProcessMouseButtonUp(button, ModifierState());
        return;
    }
    case SDL_MOUSEWHEEL:
        // A purely sideways scroll is a message of its own elsewhere and is not handled.
        if (event.wheel.y == 0 && event.wheel.preciseY == 0.0f)
            return;
        target->ProcessMouseWheel(WheelDelta(event.wheel), ModifierState());
        return;
    default: return;
    }
}

} // namespace WindowInput
