#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

// A window with a current OpenGL compatibility context and GLEW initialised,
// as the shell makes it, for tests and the benchmark (SDL2 under Xvfb).
class GlContext {
public:
    GlContext(int width, int height);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool ok() const { return window != nullptr && context != nullptr; }
    const std::string& error() const { return failure; }
    void swap();
    // The back buffer as RGB rows from the top.
    std::vector<std::uint8_t> readRgb() const;

    int width;
    int height;

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string failure;
};
