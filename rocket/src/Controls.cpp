#include <Rocket/Controls/Controls.h>

#include <Rocket/Core/Log.h>

namespace Rocket::Controls {

// The program's documents use plain elements as buttons and labels; no form
// control (text fields, selects) is registered, so there is nothing to set up
// beyond noting that the plug-in was started.
void Initialise()
{
    Core::Log::Message(Core::Log::LT_DEBUG, "Controls: plain elements serve as controls; none registered");
}

}  // namespace Rocket::Controls
