/*
 * Makes the window and context that the overlay tests share, and resets the overlay's global
 * tables between tests.
 */
#include "TestGl.h"

#include "view/overlay/TextOverlay.h"

#include <cstdio>

#include <GL/glew.h>
#include <SDL.h>

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;

bool create()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    // SDL applies these when it creates the window, so they must be set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("overlay tests", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, TestGl::width,
                              TestGl::height, SDL_WINDOW_OPENGL);
    if (!window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "SDL_GL_CreateContext: %s\n", SDL_GetError());
        return false;
    }
    // GLEW needs a current context; SDL_GL_CreateContext has just made this one current.
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "glewInit failed\n");
        return false;
    }
    glViewport(0, 0, TestGl::width, TestGl::height);
    return true;
}

} // namespace

bool TestGl::ensure()
{
    // The first call's result is kept, so a failure is not retried and later calls return false
    // too.
    static const bool made = create();
    return made;
}

void TestGl::swap()
{
    // Null when ensure() has not run or failed before the window was made.
    if (window)
        SDL_GL_SwapWindow(window);
}

void resetOverlayState()
{
    for (auto& buffer : overlayBuffers)
        buffer.reset();
    for (auto& layer : overlayLayers)
        layer.empty = false;
}
