#include "RecordingRenderInterface.h"

using namespace Rocket::Core;

Vector2f RecordingRenderInterface::Draw::Origin() const
{
    return vertices.empty() ? translation : vertices[0].position + translation;
}

void RecordingRenderInterface::RenderGeometry(Vertex* vertices, int num_vertices, int* indices, int num_indices,
                                              TextureHandle texture, const Vector2f& translation)
{
    draws.push_back({std::vector<Vertex>(vertices, vertices + num_vertices),
                     std::vector<int>(indices, indices + num_indices), texture, translation});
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
    draws.clear();
    scissors.clear();
}
