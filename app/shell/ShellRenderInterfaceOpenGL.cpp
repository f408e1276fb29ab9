/*
 * Draws the GUI library's geometry with fixed-function OpenGL and owns the GL context it draws in.
 * CreateGlContext must succeed before any texture or drawing call, since it makes the context
 * current and sets blending, viewport and projection. From then on ResizeViewport keeps the stored
 * viewport size, the projection and the bound GUI context in step with the window. Textures come
 * from TGA files through the library's file interface or straight from pixels, and both ways end
 * in GenerateTexture.
 */
#include "app/shell/ShellRenderInterfaceOpenGL.h"

#include <cstddef>
#include <cstdio>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <Rocket/Core/Context.h>
#include <Rocket/Core/Core.h>
#include <Rocket/Core/FileInterface.h>
#include <Rocket/Core/Log.h>

#include "app/shell/Shell.h"
#include "app/shell/TgaImage.h"

using namespace Rocket::Core;

namespace {

void loadOrthographic(int width, int height)
{
    // y grows downwards from the top-left corner, as the GUI lays out.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    // Leaves the modelview matrix selected, because RenderGeometry pushes and translates whichever
    // matrix is current.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace

void ShellRenderInterfaceOpenGL::RenderGeometry(Vertex* vertices, int /*num_vertices*/, int* indices, int num_indices,
                                                TextureHandle texture, const Vector2f& translation)
{
    glPushMatrix();
    glTranslatef(translation.x, translation.y, 0);

    // The array pointers refer to the caller's memory with a whole Vertex as stride.
    // glDrawElements reads them before it returns, so the vertices need to live only for this
    // call.
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].position);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices[0].colour);
    glEnableClientState(GL_COLOR_ARRAY);

    // Handle 0 means untextured. GL keeps its state between draws, so both branches set the
    // texture unit and the coordinate array; otherwise a plain box would inherit the previous
    // draw's texture.
    if (texture == 0) {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    } else {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].tex_coord);
    }

    glDrawElements(GL_TRIANGLES, num_indices, GL_UNSIGNED_INT, indices);
    glPopMatrix();
}

void ShellRenderInterfaceOpenGL::EnableScissorRegion(bool enable)
{
    if (enable)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

void ShellRenderInterfaceOpenGL::SetScissorRegion(int x, int y, int width, int height)
{
    // The GUI gives y from the top, glScissor wants the lower edge from the bottom. In a viewport
    // 768 high, a region with y 100 and height 50 starts at 768 - 150 = 618.
    glScissor(x, viewportHeight - (y + height), width, height);
}

bool ShellRenderInterfaceOpenGL::LoadTexture(TextureHandle& texture_handle, Vector2i& texture_dimensions,
                                             const String& source)
{
    FileInterface* files = GetFileInterface();
    const FileHandle file = files->Open(source);
    if (!file)
        return false;

    // The file interface is asked for the size by seeking to the end; the second seek returns to
    // the start for the read.
    files->Seek(file, 0, SEEK_END);
    const std::size_t size = files->Tell(file);
    files->Seek(file, 0, SEEK_SET);
    // A file no longer than the header holds no pixels. The largest size_t is what a failed Tell
    // gives when its -1 is converted.
    if (size <= TgaImage::headerSize || size == static_cast<std::size_t>(-1)) {
        files->Close(file);
        return false;
    }

    std::vector<std::uint8_t> contents(size);
    // Cut to the bytes really read, so that after a short read Decode judges the true length and
    // not zero padding.
    contents.resize(files->Read(contents.data(), size, file));
    files->Close(file);

    TgaImage image;
    switch (TgaImage::Decode(contents.data(), contents.size(), image)) {
    case TgaImage::Result::Ok: break;
    case TgaImage::Result::HeaderOnly: return false;
    case TgaImage::Result::NotUncompressed:
        Log::Message(Log::LT_ERROR, "TGA %s: Only 24/32bit uncompressed TGAs are supported.", source.c_str());
        return false;
    case TgaImage::Result::TooFewBits:
        Log::Message(Log::LT_ERROR, "TGA %s: Only 24 and 32bit textures are supported", source.c_str());
        return false;
    case TgaImage::Result::BadDimensions:
        Log::Message(Log::LT_ERROR, "TGA %s: width and height must be positive", source.c_str());
        return false;
    case TgaImage::Result::Truncated:
        Log::Message(Log::LT_ERROR, "TGA %s: file is truncated (%zu bytes, its header needs %llu)", source.c_str(),
                     contents.size(), static_cast<unsigned long long>(image.requiredSize));
        return false;
    }

    // Reached only after a successful decode; on the failures above the caller's dimensions and
    // handle are untouched.
    texture_dimensions = Vector2i(image.width, image.height);
    return GenerateTexture(texture_handle, image.rgba.data(), texture_dimensions);
}

bool ShellRenderInterfaceOpenGL::GenerateTexture(TextureHandle& texture_handle, const byte* source,
                                                 const Vector2i& source_dimensions)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) {
        std::printf("Failed to generate textures\n");
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    // source holds four bytes per pixel in RGBA order without row padding, so a 2 x 2 image takes
    // 16 bytes. The pixels are copied into the texture, and the caller may free them afterwards.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source_dimensions.x, source_dimensions.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 source);
    // No mipmaps are uploaded, and GL's default minifying filter needs them: without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at an edge from blending in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texture_handle = name;
    return true;
}

// The GL context must still be current, so textures are released before the window is destroyed.
void ShellRenderInterfaceOpenGL::ReleaseTexture(TextureHandle texture_handle)
{
    const GLuint name = static_cast<GLuint>(texture_handle);
    glDeleteTextures(1, &name);
}

void ShellRenderInterfaceOpenGL::ResizeViewport(int width, int height)
{
    if (width != viewportWidth || height != viewportHeight) {
        viewportWidth = width;
        viewportHeight = height;
        glViewport(0, 0, width, height);
        loadOrthographic(width, height);
    }
    // Done even when the size is unchanged: the viewport is set at context creation, before a GUI
    // context is bound, so the bound one may not have been given this size yet.
    if (context)
        context->SetDimensions(Vector2i(width, height));
}

void ShellRenderInterfaceOpenGL::BindContext(Context* guiContext) { context = guiContext; }

// On false, window and glContext keep what was obtained, and the caller must run ReleaseGlContext;
// CreateMainWindow does so through DestroyMainWindow.
bool ShellRenderInterfaceOpenGL::CreateGlContext(SDL_Window* newWindow)
{
    glContext = nullptr;
    window = newWindow;

    glContext = SDL_GL_CreateContext(window);
    if (!glContext) {
        Shell::ShowError("Could not create OpenGL rendering context.");
        return false;
    }
    if (SDL_GL_MakeCurrent(window, glContext) != 0) {
        Shell::ShowError("Unable to make rendering context current.");
        return false;
    }

    // The window's visual is chosen from the requested format; check that it has it.
    int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, doubleBuffered = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffered);
    if (red < 8 || green < 8 || blue < 8 || alpha < 8 || depth < 8 || !doubleBuffered) {
        Shell::ShowError("Could not set pixel format.");
        return false;
    }

    glClearColor(0, 0, 0, 1);
    glEnable(GL_BLEND);
    // Source alpha weighs the new colour against the old: at alpha 0.25 a pixel becomes a quarter
    // new and three quarters old.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // SDL reports no size event for the window's first size: the viewport (and the
    // height the scissor region is flipped against) starts from the drawable.
    int width = 0, height = 0;
    // glViewport counts pixels, hence the drawable's size and not the window's.
    SDL_GL_GetDrawableSize(window, &width, &height);
    viewportWidth = width;
    viewportHeight = height;
    glViewport(0, 0, width, height);
    loadOrthographic(width, height);
    return true;
}

void ShellRenderInterfaceOpenGL::ReleaseGlContext()
{
    if (glContext) {
        // The context is detached before it is deleted. Clearing both pointers makes a second call
        // harmless and turns PresentFrame into a no-op.
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(glContext);
        glContext = nullptr;
    }
    window = nullptr;
}

void ShellRenderInterfaceOpenGL::ClearFrame() { glClear(GL_COLOR_BUFFER_BIT); }

void ShellRenderInterfaceOpenGL::PresentFrame()
{
    if (window)
        SDL_GL_SwapWindow(window);
}
