#pragma once

#include <Rocket/Core/Colour.h>
#include <Rocket/Core/Vector2.h>

namespace Rocket::Core {

// One vertex as the render interface receives it: position at byte 0, colour at
// byte 8, texture coordinate at byte 12, 20 bytes apart.
struct Vertex {
    Vector2f position;
    Colourb colour;
    Vector2f tex_coord;
};

static_assert(sizeof(Vertex) == 20, "the render interface relies on a 20-byte vertex");

}  // namespace Rocket::Core
