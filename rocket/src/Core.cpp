/*
 * Keeps the library's process-wide state in one object: the application's interfaces and the list
 * of live contexts. CreateContext adds to that list, and a context's destructor takes itself out
 * through UnregisterContext. A context needs a render interface, either passed in or set
 * beforehand. Shutdown deletes the contexts before it releases the factories, textures and fonts.
 */
#include <Rocket/Core/Core.h>

#include <algorithm>
#include <vector>

#include <Rocket/Core/Context.h>
#include <Rocket/Core/FileInterface.h>
#include <Rocket/Core/RenderInterface.h>
#include <Rocket/Core/SystemInterface.h>

#include "ContextData.h"
#include "FactoryData.h"
#include "FileInterfaceDefault.h"
#include "FontDatabaseData.h"
#include "LogBuffer.h"
#include "TextureDatabase.h"

namespace Rocket::Core {

namespace {

// The interface pointers are borrowed; nothing here deletes them.
struct Globals {
    SystemInterface* system = nullptr;
    RenderInterface* render = nullptr;
    FileInterface* file = nullptr;
    FileInterfaceDefault default_file;
    bool initialised = false;
    std::vector<Context*> contexts;
};

// Built on first use, so the interfaces can be set before Initialise runs.
Globals& globals()
{
    static Globals g;
    return g;
}

}  // namespace

bool Initialise()
{
    Globals& g = globals();
    if (!g.file) g.file = &g.default_file;
    g.initialised = true;
    return FontDatabaseData::Initialise();
}

void Shutdown()
{
    Globals& g = globals();
    // Contexts release their documents (and so every element) first.
    while (!g.contexts.empty()) {
        // The loop ends only because the destructor shortens the list.
        Context* context = g.contexts.back();
        delete context;  // unregisters itself
    }
    FactoryData::Shutdown();
    TextureDatabase::Shutdown(g.render);
    FontDatabaseData::Shutdown();
    LogBuffer::Clear();
    // An interface set by the application stays in place for a later Initialise.
    if (g.file == &g.default_file) g.file = nullptr;
    g.initialised = false;
}

void SetSystemInterface(SystemInterface* system_interface) { globals().system = system_interface; }
SystemInterface* GetSystemInterface() { return globals().system; }
void SetRenderInterface(RenderInterface* render_interface) { globals().render = render_interface; }
RenderInterface* GetRenderInterface() { return globals().render; }

void SetFileInterface(FileInterface* file_interface)
{
    // Null brings back the built-in file interface.
    globals().file = file_interface ? file_interface : &globals().default_file;
}

FileInterface* GetFileInterface()
{
    Globals& g = globals();
    // The fallback also serves calls made before Initialise or after Shutdown.
    return g.file ? g.file : &g.default_file;
}

Context* CreateContext(const String& name, const Vector2i& dimensions, RenderInterface* render_interface)
{
    Globals& g = globals();
    if (!render_interface) render_interface = g.render;
    if (!render_interface) {
        Log::Message(Log::LT_ERROR, "Context '%s' not created: no render interface is set", name.c_str());
        return nullptr;
    }
    // Names must be unique, since lookup by name returns the first match.
    if (GetContext(name)) {
        Log::Message(Log::LT_ERROR, "Context '%s' not created: a context of that name exists", name.c_str());
        return nullptr;
    }
    Context* context = new Context(name, render_interface);
    context->SetDimensions(dimensions);
    g.contexts.push_back(context);
    return context;
}

Context* GetContext(const String& name)
{
    for (Context* c : globals().contexts)
        if (c->GetName() == name) return c;
    return nullptr;
}

Context* GetContext(int index)
{
    auto& list = globals().contexts;
    // With two contexts, 0 and 1 are valid; -1 and 2 give null.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

int GetNumContexts() { return static_cast<int>(globals().contexts.size()); }

void ReleaseTextures()
{
    Globals& g = globals();
    TextureDatabase::ReleaseTextures(g.render);
    FontDatabaseData::ReleaseTextures();
}

// Called by a context's destructor.
void UnregisterContext(Context* context)
{
    // The remaining contexts keep their order, so those behind the removed one move down by one
    // index.
    auto& list = globals().contexts;
    list.erase(std::remove(list.begin(), list.end(), context), list.end());
}

}  // namespace Rocket::Core
