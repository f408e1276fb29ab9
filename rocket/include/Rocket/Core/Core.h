#pragma once

#include <Rocket/Core/Types.h>

namespace Rocket::Core {

class Context;
class FileInterface;
class RenderInterface;
class SystemInterface;

// Starts the library (font engine, default file interface); the system and render
// interfaces are best set before. Returns false when the font engine fails.
bool Initialise();
// Releases every context, document, font and texture.
void Shutdown();

// The interfaces are not owned; they must outlive their use by the library.
void SetSystemInterface(SystemInterface* system_interface);
SystemInterface* GetSystemInterface();
void SetRenderInterface(RenderInterface* render_interface);
RenderInterface* GetRenderInterface();
void SetFileInterface(FileInterface* file_interface);
FileInterface* GetFileInterface();

// A new context with one reference for the caller; render_interface null means the
// current one. Null when a context of that name exists or there is no render interface.
Context* CreateContext(const String& name, const Vector2i& dimensions, RenderInterface* render_interface = nullptr);
Context* GetContext(const String& name);
Context* GetContext(int index);
int GetNumContexts();

// Releases every texture (images and font atlases); they are made again on demand.
void ReleaseTextures();

}  // namespace Rocket::Core
