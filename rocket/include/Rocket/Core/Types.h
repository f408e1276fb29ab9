#pragma once

#include <cstddef>
#include <cstdint>

#include <Rocket/Core/Colour.h>
#include <Rocket/Core/String.h>
#include <Rocket/Core/Vector2.h>

namespace Rocket::Core {

using byte = unsigned char;
using word = std::uint16_t;

// Opaque handles owned by the render interface; 0 means none.
using TextureHandle = std::uintptr_t;
using CompiledGeometryHandle = std::uintptr_t;

class Element;
class ElementDocument;
class Context;
class Event;
class EventListener;
class StyleSheet;

}  // namespace Rocket::Core
