// Update + Render of a HUD-sized document: a dozen labels and buttons.
#include <atomic>
#include <cstdlib>
#include <new>

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <Rocket/Core.h>

#include "GlRenderInterface.h"
#include "MemoryFileInterface.h"
#include "RecordingSystemInterface.h"

using namespace Rocket::Core;

// Every heap allocation of the process is counted, to report allocations per frame.
// (new and delete below are a matched malloc/free pair; GCC cannot see that.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Atomic because allocations may come from several threads. Its constant initialiser puts it in
// place before code that runs ahead of main can allocate.
std::atomic<long> allocations{0};
}

namespace {
// Shared by the forms of operator new below; it reports failure as null and leaves it to them to
// throw or not. malloc(0) may return null, which would look like a failure, so an empty request
// asks for one byte.
void* counted(std::size_t size) noexcept
{
    ++allocations;
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size)
{
    // The throwing forms may not return null, so a failed malloc becomes bad_alloc.
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
// The nothrow forms hand a null from malloc straight to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
// Each delete form ends in free because each new form above takes its memory from malloc;
// replacing one side alone would break the pairing. Releases are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Counts draws without copying them, so the benchmark measures the library.
class CountingRenderInterface : public RenderInterface {
public:
    void RenderGeometry(Vertex*, int, int*, int num_indices, TextureHandle, const Vector2f&) override
    {
        // Three indices make a triangle, so a quad of 6 indices adds 2.
        triangles += num_indices / 3;
    }
    // Scissoring is ignored, so triangles that a real renderer would clip away are still counted.
    void EnableScissorRegion(bool) override {}
    void SetScissorRegion(int, int, int, int) override {}
    bool GenerateTexture(TextureHandle& handle, const byte*, const Vector2i&) override
    {
        // Increments before handing out, so the first texture gets 1 and each gets its own handle.
        // The pixels are not looked at.
        handle = ++next;
        return true;
    }
    long triangles = 0;
    TextureHandle next = 0;
};

// The benchmarks look up lblFPS and lblWhite in this document, so those ids have to stay.
const char* const hud = R"(<rml><head><style>
body { font-family: 'DejaVu Sans'; font-size: 18px; color: #ffffff; width: 100%; height: 100%; }
.label { position: absolute; left: 10px; width: 200px; height: 24px; }
.button { display: inline-block; padding: 4px 10px; margin: 4px; border: 1px #808080; background-color: #202020; }
.button:hover { background-color: #404040; }
#bar { position: absolute; bottom: 0; left: 0; right: 0; text-align: center; }
.active { color: #ffd000; }
</style></head><body id='game_window'>
<div class='label' id='lblBlack' style='top: 10px'>Human</div>
<div class='label' id='lblWhite' style='top: 40px'>GNU Go</div>
<div class='label' id='cntBlack' style='top: 70px'>Black: 0</div>
<div class='label' id='cntWhite' style='top: 100px'>White: 0</div>
<div class='label' id='lblKomi' style='top: 130px'>Komi: 6.5</div>
<div class='label' id='lblHandicap' style='top: 160px'>Handicap: 0</div>
<div class='label' id='lblMessage' style='top: 190px'></div>
<div class='label' id='lblFPS' style='top: 220px'>FPS: 0.0</div>
<div id='bar'><span class='button' id='cmdPass'>Play</span><span class='button'>New 9</span>
<span class='button'>New 13</span><span class='button'>New 19</span></div>
</body></rml>)";

// Holds the library for one benchmark, from installing the interfaces to Shutdown. The interfaces
// are set globally, so only one Hud may exist at a time. They are members, and so outlive the
// Shutdown call in the destructor body.
class Hud {
public:
    explicit Hud(RenderInterface* drawing = nullptr)
    {
        // A renderer passed in is only borrowed and must outlive this object; with none given, the
        // counting one is used.
        SetRenderInterface(drawing ? drawing : &render);
        SetSystemInterface(&system);
        SetFileInterface(&files);
        Initialise();
        const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        // The file must be in memory before LoadFontFace asks for it by path, and the font loaded
        // before the document is laid out.
        files.AddFromDisk(font);
        FontDatabase::LoadFontFace(font);
        files.Add("hud.rml", hud);
        context = CreateContext("bench", {1024, 768});
        document = context->LoadDocument("hud.rml");
        document->Show();
        // Gives up the reference from LoadDocument. The context still holds the document, so the
        // pointer stays usable while it is open there.
        document->RemoveReference();
        // One full frame here keeps first-time work, such as layout and making glyph textures, out
        // of the timed loops.
        context->Update();
        context->Render();
    }
    ~Hud()
    {
        // The context goes before the library, and the interfaces are unset only after Shutdown,
        // which may still call them.
        context->RemoveReference();
        Shutdown();
        SetRenderInterface(nullptr);
        SetSystemInterface(nullptr);
        SetFileInterface(nullptr);
    }
    CountingRenderInterface render;
    RecordingSystemInterface system;
    MemoryFileInterface files;
    Context* context = nullptr;
    ElementDocument* document = nullptr;
};

// Nothing changes between frames, so this measures an Update with no new work plus drawing the
// same document again.
void BM_IdleFrame(benchmark::State& state)
{
    Hud h;
    // Read after the set-up, so that loading the font and document is not counted.
    long before = allocations;
    for (auto _ : state) {
        h.context->Update();
        h.context->Render();
    }
    state.counters["triangles/frame"] =
        benchmark::Counter(static_cast<double>(h.render.triangles), benchmark::Counter::kAvgIterations);
    // kAvgIterations divides the total by the number of iterations: 5000 allocations over 1000
    // frames are reported as 5.
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrame);

void BM_LabelChangedFrame(benchmark::State& state)
{
    Hud h;
    Element* fps = h.document->GetElementById("lblFPS");
    int frame = 0;
    long before = allocations;
    for (auto _ : state) {
        // Runs from 30.0 to 39.9 and starts again after 100 frames; frame 7 shows "FPS: 30.7". The
        // text differs from the previous frame each time, so its layout cannot be reused.
        // Allocations made while building the string count too.
        fps->SetInnerRML(String(128, "FPS: %.1f", 30.0 + (frame++ % 100) * 0.1));
        h.context->Update();
        h.context->Render();
    }
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LabelChangedFrame);

// A player card with a name of range(0) words, its lines clamped to range(1) (0: every
// line, as the card was before): every frame draws all the lines it keeps.
void setLongName(Hud& h, const benchmark::State& state)
{
    Element* card = h.document->GetElementById("lblWhite");
    card->SetProperty("width", "137px");
    // Overrides the fixed 24px of the label class, so the card grows with its lines.
    card->SetProperty("height", "auto");
    // The temporary string lives until the end of this statement, so the pointer is valid
    // throughout the call.
    card->SetProperty("line-clamp", state.range(1) ? std::to_string(state.range(1)).c_str() : "none");
    String name;
    const char* words[] = {"engine ", "with ", "a ", "rather ", "long ", "name "};
    // Cycles through the six words: 10 of them are the whole phrase followed by "engine with a
    // rather ".
    for (long i = 0; i < state.range(0); ++i) name += words[i % 6];
    card->SetInnerRML(name);
    // Lays out and draws the new name once, so the timed frames start from a settled card.
    h.context->Update();
    h.context->Render();
}

void BM_LongNameFrame(benchmark::State& state)
{
    Hud h;
    setLongName(h, state);
    // Drops the triangles drawn during set-up, so the average is that of one timed frame.
    h.render.triangles = 0;
    for (auto _ : state) {
        h.context->Update();
        h.context->Render();
    }
    state.counters["triangles/frame"] =
        benchmark::Counter(static_cast<double>(h.render.triangles), benchmark::Counter::kAvgIterations);
}
// Combines three word counts with two clamp settings, giving six runs.
BENCHMARK(BM_LongNameFrame)->ArgsProduct({{10, 1000, 100000}, {0, 2}});

// The same frames drawn through OpenGL into a hidden 1024 x 768 window (Mesa's
// software driver under xvfb-run), finished each time: the frame time a program sees.
void BM_LongNameFrameGl(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    constexpr int W = 1024, H = 768;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("benchmark", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, W, H,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // Without a window no context is tried, so both failures arrive at the single check below.
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (gl == nullptr) {
        state.SkipWithError(SDL_GetError());
    } else {
        glViewport(0, 0, W, H);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Puts the origin at the top left with y growing downwards, one unit to a pixel, to match
        // the 1024 x 768 context that Hud creates.
        glOrtho(0, W, H, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        {
            // The enclosing block ends the Hud while the GL context still exists, so textures
            // released during Shutdown have a context to be released in. The renderer is declared
            // first and so is destroyed after the Hud that uses it.
            GlRenderInterface drawing(H);
            Hud h(&drawing);
            setLongName(h, state);
            for (auto _ : state) {
                glClear(GL_COLOR_BUFFER_BIT);
                h.context->Update();
                h.context->Render();
                // GL may queue commands and return early; waiting here puts the drawing itself
                // into the measured time.
                glFinish();
            }
        }
        SDL_GL_DeleteContext(gl);
    }
    // The window can exist even when creating the context failed, so it is released outside that
    // branch.
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_LongNameFrameGl)->ArgsProduct({{10, 1000, 100000}, {0, 2}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
