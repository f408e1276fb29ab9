#pragma once

namespace Rocket::Controls {

// Registers the control elements with the core; call after Core::Initialise.
void Initialise();

}  // namespace Rocket::Controls
