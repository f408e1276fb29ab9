#pragma once

#include <string>
#include <string_view>

#include <SDL_events.h>
#include <SDL_keyboard.h>
#include <Rocket/Core/Input.h>

namespace Rocket::Core {
class Context;
}

// Turns the main window's keyboard and mouse events into input for the GUI context:
// key identifiers by the meaning of the keys, typed characters, pointer, buttons and
// wheel, each with the modifier bits. Process-wide; UI thread only.
namespace WindowInput {

// Builds the key map. Always true.
bool Start();
void BuildKeyTable();
// The context that receives input; until it is set every event is ignored.
void SetTarget(Rocket::Core::Context* context);

// The key identifier of an SDL key code; KI_UNKNOWN (0) for keys without one.
// The keypad gives its digits, as with Num Lock on.
Rocket::Core::Input::KeyIdentifier KeyIdentifierFor(SDL_Keycode key);
// The same for the modifier bits of the event: with Num Lock off the keypad
// gives the navigation keys printed on it (KP 7 Home, KP 4 Left, ...).
Rocket::Core::Input::KeyIdentifier KeyIdentifierFor(SDL_Keycode key, int modifierBits);
// Control 1, Shift 2, Alt 4, Caps Lock 16, Num Lock 32.
int ModifierBits(Uint16 sdlModifiers);
// The modifier bits of the keyboard as it is now.
int ModifierState();
// Keys the window system keeps for itself: anything while Alt is held, Alt itself and F10.
bool IsSystemKey(SDL_Keycode key, int modifierBits);
// The wheel steps to send: one notch away from the user gives -1.
int WheelDelta(const SDL_MouseWheelEvent& wheel);
// The UTF-16 code units of UTF-8 text; malformed bytes are dropped.
std::u16string Utf16FromUtf8(std::string_view text);

// Translates one event for the target; the GUI processes it before this returns.
void HandleMessage(const SDL_Event& event);

} // namespace WindowInput
