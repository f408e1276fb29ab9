#pragma once

#include <Rocket/Core/Context.h>

namespace Rocket::Debugger {

// The debugger's hooks into its context.
class DebuggerPlugin {
public:
    // Refreshes the overlay when it is visible and what it shows has changed.
    static void Update(Core::Context* context);
    static void ContextDestroyed(Core::Context* context);
};

}  // namespace Rocket::Debugger
