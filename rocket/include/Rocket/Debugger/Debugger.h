#pragma once

namespace Rocket::Core {
class Context;
}

namespace Rocket::Debugger {

// Attaches the debugger overlay (hidden) to context: the element under the pointer
// with its id, classes and box, and the latest log messages. False when context is
// null or the debugger is already attached.
bool Initialise(Core::Context* context);
// Shows or hides the overlay; does nothing before Initialise.
void SetVisible(bool visibility);
bool IsVisible();

}  // namespace Rocket::Debugger
