// Frame rate of each scene mode on a full 19 x 19 board at 1024 x 768, beside a
// flat full-screen shader as the baseline and beside the frame that reuses the
// last traced scene (nothing it shows changed): view_bench [frames] [mode].
// Each mode's line ends with its frame rate as a ratio to the flat shader's
// (and the inverse ratio of CPU time per frame).
// view_bench FRAMES MODE DIR compares the shaders of DIR/data/glsl with those
// of the working directory instead, in alternating rounds (mode -1: all, 4:
// the tilted 3D view alone).
// Run it under Xvfb. Every frame is presented as the program presents it and
// waited for, and flat and scene frames alternate in small batches, so a busy
// machine slows both alike.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <string>

#include <GL/glew.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "view/ShaderSource.h"
#include "view/ViewRig.h"

namespace {
const char* const flatVertex =
    "#version 330\nlayout(location = 0) in vec4 position;\n"
    "void main() { gl_Position = position; }\n";
const char* const flatFragment =
    "#version 330\nout vec4 fragColor;\nuniform vec2 iResolution;\n"
    "void main() { fragColor = vec4(gl_FragCoord.xy / iResolution, 0.5, 1.0); }\n";

using Clock = std::chrono::steady_clock;

// The baseline: the scene's quad with a shader that only writes a gradient.
class FlatShader {
public:
    explicit FlatShader(const BoardScene& scene)
        : scene(scene)
    {
        program = glCreateProgram();
        glAttachShader(program, shaderCompileFromString(GL_VERTEX_SHADER, flatVertex));
        glAttachShader(program, shaderCompileFromString(GL_FRAGMENT_SHADER, flatFragment));
        glLinkProgram(program);
    }
    ~FlatShader() { glDeleteProgram(program); }
    void frame()
    {
        glUseProgram(program);
        glUniform2f(glGetUniformLocation(program, "iResolution"), 1024.0f, 768.0f);
        glBindBuffer(GL_ARRAY_BUFFER, scene.vertexBuffer);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
        glEnableVertexAttribArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.indexBuffer);
        glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, nullptr);
        glDisableVertexAttribArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glUseProgram(0);
        present();
    }
    std::function<void()> present;

private:
    const BoardScene& scene;
    GLuint program;
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

struct Cost {
    double wall = 0.0; // seconds
    double cpu = 0.0;  // seconds of all the renderer's threads together
};

void timed(const std::function<void()>& frame, int count, Cost& cost)
{
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    for (int i = 0; i < count; ++i)
        frame();
    cost.wall += std::chrono::duration<double>(Clock::now() - start).count();
    cost.cpu += cpuSeconds() - cpu;
}

struct Rates {
    double flat;
    double scene;
    double reused;
    double flatCpu; // CPU milliseconds per frame
    double sceneCpu;
    double reusedCpu;
};

// Frames per second of the flat shader, of the traced scene and of the frame
// that reuses it, in alternating batches.
Rates measure(ViewRig& rig, FlatShader& flat, int frames)
{
    const auto draw = [&rig](bool trace) {
        if (trace)
            rig.view->retraceScene();
        rig.view->setDirty(DirtyRedraw);
        rig.view->draw(rig.gl.width, rig.gl.height);
        rig.gl.swap();
        glFinish();
    };
    draw(true);
    flat.frame();
    Cost flatCost;
    Cost sceneCost;
    Cost reusedCost;
    const int batch = 5;
    for (int done = 0; done < frames; done += batch) {
        timed([&flat] { flat.frame(); }, batch, flatCost);
        timed([&draw] { draw(true); }, batch, sceneCost);
        draw(false); // the first frame after a change traces again and keeps the scene
        timed([&draw] { draw(false); }, batch, reusedCost);
    }
    const int total = (frames + batch - 1) / batch * batch;
    return {total / flatCost.wall,      total / sceneCost.wall,      total / reusedCost.wall,
            1e3 * flatCost.cpu / total, 1e3 * sceneCost.cpu / total, 1e3 * reusedCost.cpu / total};
}

void report(const char* name, const Rates& r)
{
    // CPU time per frame, summed over the renderer's threads, is what a busy
    // machine disturbs least.
    std::printf(
        "%-10s traced %6.1f fps %7.2f ms cpu | reused %6.1f fps %6.2f ms cpu | flat %6.1f fps %6.2f ms cpu"
        " | ratio to flat: traced %.3f (cpu %.3f), reused %.3f\n",
        name, r.scene, r.sceneCpu, r.reused, r.reusedCpu, r.flat, r.flatCpu, r.scene / r.flat, r.flatCpu / r.sceneCpu,
        r.reused / r.flat);
}
} // namespace

// The scene built from the shader files under a working directory.
void buildFrom(ViewRig& rig, const std::string& dir, int mode)
{
    if (chdir(dir.c_str()) != 0)
        std::fprintf(stderr, "cannot enter %s\n", dir.c_str());
    rig.view->scene.sceneInit(mode);
    rig.view->scene.ready = true;
    rig.view->setDirty(DirtyAll);
    rig.frame();
}

// CPU milliseconds per traced frame of the baseline's shaders beside the
// working directory's, in alternating rounds so that a busy machine slows both alike.
void compare(ViewRig& rig, int frames, int mode, const std::string& baseline, const char* name)
{
    char here[4096];
    const std::string current = getcwd(here, sizeof here) ? here : ".";
    // Short rounds of traced frames only: the load of a shared machine
    // changes within seconds.
    const int batch = 5;
    const int rounds = std::max(frames / batch, 2);
    Cost cost[2];
    for (int round = 0; round < rounds; ++round)
        for (int side = 0; side < 2; ++side) {
            buildFrom(rig, (side + round) % 2 == 0 ? baseline : current, mode);
            const int which = (side + round) % 2;
            rig.view->retraceScene();
            rig.view->setDirty(DirtyRedraw);
            rig.view->draw(rig.gl.width, rig.gl.height);
            glFinish();
            timed(
                [&rig] {
                    rig.view->retraceScene();
                    rig.view->setDirty(DirtyRedraw);
                    rig.view->draw(rig.gl.width, rig.gl.height);
                    rig.gl.swap();
                    glFinish();
                },
                batch, cost[which]);
        }
    const int total = rounds * batch;
    const double cpu[2] = {1e3 * cost[0].cpu / total, 1e3 * cost[1].cpu / total};
    const double fps[2] = {total / cost[0].wall, total / cost[1].wall};
    buildFrom(rig, current, mode);
    std::printf("%-10s traced cpu ms: old %7.2f new %7.2f (%+5.1f %%) | fps old %6.1f new %6.1f\n", name, cpu[0],
                cpu[1], 100.0 * (cpu[1] / cpu[0] - 1.0), fps[0], fps[1]);
}

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 200;
    const int onlyMode = argc > 2 ? std::atoi(argv[2]) : -1; // one mode, no tilted run
    ViewRig rig(1024, 768);
    if (!rig.ok()) {
        std::fprintf(stderr, "no GL context: %s\n", rig.gl.error().c_str());
        return 1;
    }
    std::printf("renderer: %s, %d frames each at 1024 x 768, 19 x 19 board full\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), frames);
    rig.newGame(19);
    rig.fillBoard();
    rig.setCaptured(32, 32);
    FlatShader flat(rig.view->scene);
    flat.present = [&rig] {
        rig.gl.swap();
        glFinish();
    };

    const char* const names[4] = {"3D", "anaglyph", "2D", "2.5D"};
    if (argc > 3) {
        for (int mode = 0; mode < 4; ++mode)
            if (onlyMode < 0 || mode == onlyMode) {
                rig.setMode(mode);
                compare(rig, frames, mode, argv[3], names[mode]);
            }
        if (onlyMode < 0 || onlyMode == 4) { // 4: the tilted 3D run alone
            rig.setMode(0);
            rig.view->beginRotate(512.0f, 100.0f);
            rig.view->drag(512.0f, 300.0f);
            rig.view->endRotate();
            compare(rig, frames, 0, argv[3], "3D tilted");
        }
        return 0;
    }
    for (int mode = 0; mode < 4; ++mode) {
        if (onlyMode >= 0 && mode != onlyMode)
            continue;
        rig.setMode(mode);
        report(names[mode], measure(rig, flat, frames));
    }
    if (onlyMode >= 0)
        return 0;
    // The 3D mode again with the board tilted: more stones near each ray.
    rig.setMode(0);
    rig.view->beginRotate(512.0f, 100.0f);
    rig.view->drag(512.0f, 300.0f);
    rig.view->endRotate();
    report("3D tilted", measure(rig, flat, frames));
    return 0;
}
