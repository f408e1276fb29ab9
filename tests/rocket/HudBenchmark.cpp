// Update + Render of a HUD-sized document: a dozen labels and buttons.
#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include <Rocket/Core.h>

#include "MemoryFileInterface.h"
#include "RecordingSystemInterface.h"

using namespace Rocket::Core;

// Every heap allocation of the process is counted, to report allocations per frame.
// (new and delete below are a matched malloc/free pair; GCC cannot see that.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Atomic because operator new can be called from any thread, including those of the benchmark
// library.
std::atomic<long> allocations{0};
}

namespace {
// Counts the request even if it fails. A zero size is raised to one because malloc(0) may return
// null, which the callers would take for running out of memory.
void* counted(std::size_t size) noexcept
{
    ++allocations;
    return std::malloc(size ? size : 1);
}
}  // namespace

// Replaces the global operator for the whole program, so allocations by the standard library and
// by the benchmark framework are counted too.
void* operator new(std::size_t size)
{
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
// The nothrow forms pass a null result on to the caller instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
// Each form of delete ends in free because each replaced form of new gets its memory from malloc.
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
        // Three indices make one triangle.
        triangles += num_indices / 3;
    }
    void EnableScissorRegion(bool) override {}
    void SetScissorRegion(int, int, int, int) override {}
    bool GenerateTexture(TextureHandle& handle, const byte*, const Vector2i&) override
    {
        // Incremented before use, so the first handle is 1 and no texture gets 0, the value that
        // stands for untextured geometry.
        handle = ++next;
        return true;
    }
    long triangles = 0;
    TextureHandle next = 0;
};

// The label ids let a benchmark change one text by itself. Most labels are absolutely positioned,
// while the buttons flow inline in a centred bar, so both kinds of layout are covered.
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

// Sets up the library with one loaded document and takes it down again. The destructor body runs
// before the members are destroyed, so the interfaces are still alive during Shutdown.
class Hud {
public:
    Hud()
    {
        SetRenderInterface(&render);
        SetSystemInterface(&system);
        SetFileInterface(&files);
        Initialise();
        const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        files.AddFromDisk(font);
        FontDatabase::LoadFontFace(font);
        files.Add("hud.rml", hud);
        context = CreateContext("bench", {1024, 768});
        document = context->LoadDocument("hud.rml");
        document->Show();
        document->RemoveReference();
        // One complete frame is run here so that first-time work, such as layout and the glyph
        // texture, stays out of the measured loop.
        context->Update();
        context->Render();
    }
    ~Hud()
    {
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

// Measures a frame in which nothing has changed. The framework may call this function several
// times with different iteration counts, and each call builds a fresh Hud.
void BM_IdleFrame(benchmark::State& state)
{
    Hud h;
    // Read after the Hud is built, so that loading the font and the document is not charged to the
    // frames.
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

// Measures a frame after one label's text was replaced, which adds parsing and a new layout to the
// idle cost.
void BM_LabelChangedFrame(benchmark::State& state)
{
    Hud h;
    // Looked up once, outside the loop, so the search is not timed. The pointer stays usable
    // because SetInnerRML replaces the element's content and not the element.
    Element* fps = h.document->GetElementById("lblFPS");
    int frame = 0;
    long before = allocations;
    for (auto _ : state) {
        // The value runs from 30.0 to 39.9 and repeats every 100 frames, so each frame's text
        // differs from the one before while its length stays the same. Building the string is part
        // of the timed work.
        fps->SetInnerRML(String(128, "FPS: %.1f", 30.0 + (frame++ % 100) * 0.1));
        h.context->Update();
        h.context->Render();
    }
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LabelChangedFrame);

}  // namespace

BENCHMARK_MAIN();
