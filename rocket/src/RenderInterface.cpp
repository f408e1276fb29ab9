/*
 * Supplies the fallback answers of a renderer that overrides nothing: compiling geometry gives
 * handle 0, both texture calls return false with their output arguments untouched, and the density
 * is 96 pixels per inch, at which 12pt comes to 16 pixels.
 */
#include <Rocket/Core/RenderInterface.h>

namespace Rocket::Core {

RenderInterface::~RenderInterface() = default;

CompiledGeometryHandle RenderInterface::CompileGeometry(Vertex*, int, int*, int, TextureHandle)
{
    return 0;
}

void RenderInterface::RenderCompiledGeometry(CompiledGeometryHandle, const Vector2f&) {}
void RenderInterface::ReleaseCompiledGeometry(CompiledGeometryHandle) {}

bool RenderInterface::LoadTexture(TextureHandle&, Vector2i&, const String&)
{
    return false;
}

bool RenderInterface::GenerateTexture(TextureHandle&, const byte*, const Vector2i&)
{
    return false;
}

void RenderInterface::ReleaseTexture(TextureHandle) {}
float RenderInterface::GetHorizontalTexelOffset() { return 0; }
float RenderInterface::GetVerticalTexelOffset() { return 0; }
float RenderInterface::GetPixelsPerInch() { return 96; }
void RenderInterface::Release() {}

}  // namespace Rocket::Core
