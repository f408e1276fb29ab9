#include "view/GlContext.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <algorithm>

GlContext::GlContext(int width, int height)
    : width(width),
      height(height)
{
    // Initialised once per process and never shut down: SDL's video cannot
    // always be brought up again after SDL_Quit. A display shared by many test
    // processes at once may turn one away for a moment, so each step is tried
    // a few times before giving up.
    static bool videoUp = false;
    for (int attempt = 0; attempt < 5 && !videoUp; ++attempt) {
        if (attempt > 0)
            SDL_Delay(200);
        videoUp = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    if (!videoUp) {
        failure = SDL_GetError();
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    for (int attempt = 0; attempt < 5 && window == nullptr; ++attempt) {
        if (attempt > 0)
            SDL_Delay(200);
        window = SDL_CreateWindow("Tavlo test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_OPENGL);
    }
    if (window == nullptr) {
        failure = SDL_GetError();
        return;
    }
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        failure = SDL_GetError();
        return;
    }
    SDL_GL_SetSwapInterval(0);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        failure = "glewInit failed";
        SDL_GL_DeleteContext(context);
        context = nullptr;
        return;
    }
    glGetError(); // GLEW may leave an error behind
    glViewport(0, 0, width, height);
}

GlContext::~GlContext()
{
    if (context != nullptr)
        SDL_GL_DeleteContext(context);
    if (window != nullptr)
        SDL_DestroyWindow(window);
}

void GlContext::swap() { SDL_GL_SwapWindow(window); }

std::vector<std::uint8_t> GlContext::readRgb() const
{
    std::vector<std::uint8_t> rows(static_cast<size_t>(width) * height * 3);
    std::vector<std::uint8_t> flipped(rows.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(flipped.begin() + static_cast<long>((height - 1 - y) * stride), stride,
                    rows.begin() + static_cast<long>(y * stride));
    return rows;
}
