// The whole program's start: what comes after the first frame still ends it
// when it cannot run.
#include "ProgramHarness.h"

TEST(ProgramStart, OverlayShaderThatDoesNotBuildEndsTheProgramWithItsMessage)
{
    // The program's data with one overlay shader broken.
    const ScratchFolder scratch("badoverlay");
    const fs::path& folder = scratch.path();
    fs::create_directories(folder / "data");
    const fs::path source(TAVLO_SOURCE_DIR);
    fs::create_directory_symlink(source / "config", folder / "config");
    for (const char* part : {"gui", "sound"})
        fs::create_directory_symlink(source / "data" / part, folder / "data" / part);
    fs::copy(source / "data" / "glsl", folder / "data" / "glsl");
    std::ofstream(folder / "data" / "glsl" / "overlay-fragment.glsl") << "void main() { this is not GLSL }\n";

    Program tavlo({"-v", "debug"}, folder.string());
    const int code = tavlo.waitForExit();
    const std::string log = tavlo.log();
    EXPECT_NE(code, 0) << log;
    EXPECT_NE(code, -1000) << "still running: " << log;
    EXPECT_NE(log.find("Fragment shader failed to compile"), std::string::npos) << log;
}
