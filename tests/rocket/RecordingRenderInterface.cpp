/*
 * Stands in for a renderer by storing what the library hands it, so that a test can inspect the
 * calls afterwards. Textures and compiled geometry take their handles from one counter that starts
 * at 1, so no handle is 0 and no two are equal. Scissor calls and draws go to separate lists, tied
 * together by the draw count saved with each scissor call.
 */
#include "RecordingRenderInterface.h"

using namespace Rocket::Core;

Vector2f RecordingRenderInterface::Draw::Origin() const
{
    // A draw without vertices still has an origin: its translation alone.
    return vertices.empty() ? translation : vertices[0].position + translation;
}

void RecordingRenderInterface::RenderGeometry(Vertex* vertices, int num_vertices, int* indices, int num_indices,
                                              TextureHandle texture, const Vector2f& translation)
{
    // The arrays belong to the caller, so they are copied rather than kept as pointers.
    draws.push_back({std::vector<Vertex>(vertices, vertices + num_vertices),
                     std::vector<int>(indices, indices + num_indices), texture, translation});
}

CompiledGeometryHandle RecordingRenderInterface::CompileGeometry(Vertex* vertices, int num_vertices, int* indices,
                                                                 int num_indices, TextureHandle texture)
{
    // Handle 0 tells the library that nothing was compiled, so it falls back to RenderGeometry.
    if (!compile) return 0;
    CompiledGeometryHandle handle = next_handle++;
    compiled[handle] = {std::vector<Vertex>(vertices, vertices + num_vertices),
                        std::vector<int>(indices, indices + num_indices), texture, {0, 0}};
    return handle;
}

void RecordingRenderInterface::RenderCompiledGeometry(CompiledGeometryHandle geometry, const Vector2f&)
{
    compiled_draws.push_back(geometry);
}

void RecordingRenderInterface::ReleaseCompiledGeometry(CompiledGeometryHandle geometry)
{
    compiled_released.push_back(geometry);
    // Erasing here keeps compiled to live geometry only, while compiled_released keeps the
    // history.
    compiled.erase(geometry);
}

void RecordingRenderInterface::EnableScissorRegion(bool enable)
{
    scissors.push_back({true, enable, 0, 0, 0, 0, draws.size()});
}

void RecordingRenderInterface::SetScissorRegion(int x, int y, int width, int height)
{
    scissors.push_back({false, true, x, y, width, height, draws.size()});
}

bool RecordingRenderInterface::LoadTexture(TextureHandle& handle, Vector2i& dimensions, const String& source)
{
    // Recorded before the lookup, so failed loads are listed too.
    loaded.push_back(source);
    auto it = textures.find(source);
    if (it == textures.end()) return false;
    handle = next_handle++;
    dimensions = it->second;
    return true;
}

bool RecordingRenderInterface::GenerateTexture(TextureHandle& handle, const byte*, const Vector2i& dimensions)
{
    if (fail_generate) return false;
    handle = next_handle++;
    generated[handle] = dimensions;
    return true;
}

void RecordingRenderInterface::ReleaseTexture(TextureHandle texture)
{
    released.push_back(texture);
}

void RecordingRenderInterface::AddTexture(const String& path, Vector2i dimensions)
{
    textures[path] = dimensions;
}

void RecordingRenderInterface::Clear()
{
    // Only per-frame records go; texture and compiled-geometry records last for the whole test.
    draws.clear();
    compiled_draws.clear();
    scissors.clear();
}
