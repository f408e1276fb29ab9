#include "app/ElementGame.h"

#include <algorithm>

#include <GL/glew.h>

#include "app/Fatal.h"
#include "app/HudLabels.h"
#include "app/shell/Shell.h"
#include "app/shell/ShellRenderInterfaceOpenGL.h"
#include "game/Logger.h"
#include "gtp/GtpEngine.h"
#include "view/ShaderSource.h"

namespace {

constexpr int textLimit = 128;

// The longest the event loop sleeps when nothing is due: a bound for what changes
// without news (the game thread's running state in the HUD).
constexpr float longestWait = 0.5f;

} // namespace

// A function-try-block with its initialisers, which the formatter mangles.
// clang-format off
ElementGame::ElementGame(const Rocket::Core::String& tag) try
    : Rocket::Core::Element(tag),
      logger(consoleLogger()),
      model(this, 19, 0, 0),
      view(&model),
      overlay(view),
      thread(&model, &GtpEngine::create, GameThread::loadLater),
      controller(&model, &view, &thread, &Shell::Wake)
{
    // The board fills the window and takes the clicks even without a style sheet.
    SetDefaultStyle("display: block; position: fixed; left: 0; top: 0; width: 100%; height: 100%; z-index: 0");
    // One clock for the whole program: the shell's.
    view.clock = [] { return Shell::Seconds(); };
    thread.gameObservers.push_back(&model);
    thread.gameObservers.push_back(&view);
    thread.gameObservers.push_back(&wakeOnNews);
    thread.boardObservers.push_back(&model);
    thread.boardObservers.push_back(&wakeOnNews);
    // Off the UI thread: an engine slow to start must not hold the first frame.
    // The engines are loaded and the first game set up on the controller's
    // worker; their failures end the program from the controller's poll.
    controller.startUp();
} catch (const std::exception& failure) {
    // No sound output, a view that cannot be built: the program cannot play.
    fatal(failure.what());
}
// clang-format on

ElementGame::~ElementGame() = default;

void ElementGame::WakeOnNews::onMove(const Move&) { Shell::Wake(); }
void ElementGame::WakeOnNews::onBoardChanged(const Board&) { Shell::Wake(); }

Rocket::Core::ElementDocument* ElementGame::gameWindow()
{
    Rocket::Core::Context* context = GetContext();
    return context ? context->GetDocument("game_window") : nullptr;
}

void ElementGame::OnChildAdd(Rocket::Core::Element* child)
{
    Rocket::Core::Element::OnChildAdd(child);
    // True when this element itself has been added, at which point its owner document can be asked
    // for.
    if (child == this)
        if (Rocket::Core::ElementDocument* document = GetOwnerDocument())
            document->AddEventListener("load", this, false);
}

void ElementGame::ProcessEvent(Rocket::Core::Event& event)
{
    Rocket::Core::Element::ProcessEvent(event);
    if (event.GetTargetElement() != this && !(event == "mousemove"))
        view.setDirty(DirtyRedraw);

    if (event == "keydown" || event == "keyup") {
        controller.handleKey(event.GetParameter<int>("key_identifier", 0), event == "keydown");
    } else if (event == "mousemove") {
        controller.handleMouseMove(event.GetParameter<int>("mouse_x", -1), event.GetParameter<int>("mouse_y", -1));
    } else if (event == "mousescroll") {
        const int button = event.GetParameter<int>("wheel_delta", -1) < 0 ? 3 : 4;
        controller.handleMouse(button, true, event.GetParameter<int>("mouse_x", -1),
                               event.GetParameter<int>("mouse_y", -1));
    } else if (event == "resize") {
        view.setDirty(DirtyRedraw);
    }
    if (event == "load")
        logger->debug("Load");
}

void ElementGame::OnUpdate()
{
    if (!view.scene.ready)
        return;

    checkRoom();
    updateStoneSpacing();
    updateLabels();
    view.pollModel();
}

void ElementGame::checkRoom()
{
    // Inline, above every sheet rule: fixed, the element is sized by the
    // window, whatever the sheet says of the body and the other parents. Set
    // here and not at construction, where the document's own attributes follow.
    if (!pinned) {
        SetProperty("position", "fixed");
        pinned = true;
        return; // the next layout is the first to show it
    }
    Rocket::Core::Context* context = GetContext();
    if (context == nullptr)
        return;
    // The box is the last layout's: right after a resize it still has the old
    // size, so the check waits for the layout of the new one.
    const Rocket::Core::Vector2i window = context->GetDimensions();
    if (window != laidOutWindow) {
        laidOutWindow = window;
        return;
    }
    const Rocket::Core::Vector2f box = GetBox().GetSize(Rocket::Core::Box::BORDER);
    const bool fills =
        IsVisible() && box.x + 0.5f >= static_cast<float>(window.x) && box.y + 0.5f >= static_cast<float>(window.y);
    const Rocket::Core::String problem =
        fills          ? Rocket::Core::String()
        : !IsVisible() ? Rocket::Core::String("The board has no room: the style sheet hides it")
                       : Rocket::Core::String(textLimit,
                                              "The board has no room: it takes %d x %d of the %d x %d window (see the "
                                              "style sheet)",
                                              static_cast<int>(box.x), static_cast<int>(box.y), window.x, window.y);
    if (problem == roomProblem)
        return;
    roomProblem = problem;
    if (!problem.empty())
        logger->error("{}", problem.c_str());
    else
        logger->info("The board fills the window again");
}

void ElementGame::startOverlay()
{
    // The start animation shows no move numbers, so the overlay's program, atlas
    // and glyphs need not hold up the first frame; the digits' glyphs follow one
    // per idle pass.
    try {
        overlay.init(TextOverlay::GlyphPreload::Deferred);
    } catch (const std::exception& failure) {
        fatal(failure.what());
    }
    view.overlay = &overlay;
    overlay.enabled = true;
    view.setDirty(DirtyLabels);
}

void ElementGame::updateStoneSpacing()
{
    float spacing, outerRadius;
    {
        std::lock_guard lock(model.modelLock);
        spacing = model.metrics.spacing;
        outerRadius = model.metrics.outerRadius;
    }
    if (spacing == spacingSeen && outerRadius == outerRadiusSeen)
        return;
    spacingSeen = spacing;
    outerRadiusSeen = outerRadius;
    // D is a stone's width in point spacings, g half the gap between stones
    // on neighbouring points. A fresh distribution drops values drawn ahead.
    const float width = 2.0f * outerRadius / spacing;
    const float gap = (1.0f - width) * 0.5f;
    std::lock_guard lock(view.viewLock);
    view.board.stoneDistance = width;
    view.board.jitterDistribution = std::normal_distribution<float>(0.0f, 3.0f * gap);
    view.board.jitterLimit = 0.98f * gap;
}

void ElementGame::OnRender()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    scaleFont();
    view.draw(contextWidth, contextHeight);
    glPopAttrib();
}

void ElementGame::scaleFont()
{
    Rocket::Core::Context* context = GetContext();
    if (context == nullptr)
        return;
    const Rocket::Core::Vector2i size = context->GetDimensions();
    if (size.x == contextWidth && size.y == contextHeight)
        return;
    Rocket::Core::ElementDocument* document = gameWindow();
    if (document == nullptr)
        return;
    // A height of 1050 gives 25.0pt, and 525 gives 12.5pt.
    const Rocket::Core::String rule(textLimit, "body{ font-size:%.1fpt; }", size.y * 25.0 / 1050.0);
    Rocket::Core::StyleSheet* sheet = Rocket::Core::Factory::InstanceStyleSheetString(rule);
    if (Rocket::Core::StyleSheet* current = document->GetStyleSheet(); current != nullptr && sheet != nullptr) {
        Rocket::Core::StyleSheet* combined = current->CombineStyleSheet(sheet);
        document->SetStyleSheet(combined);
        // The document holds its own reference to the combined sheet, so the local one is dropped.
        combined->RemoveReference();
    }
    if (sheet != nullptr)
        sheet->RemoveReference();
    // Stored only at the end, so that a pass without a document tries again at the next render.
    contextWidth = size.x;
    contextHeight = size.y;
}

void ElementGame::gameLoop()
{
    const float now = Shell::Seconds();
    if (now - lastFpsTime >= 1.0f) {
        const Rocket::Core::String text(textLimit, "FPS: %.1f",
                                        static_cast<float>(renderedFrames) / (now - lastFpsTime));
        // The same text again changes nothing on screen: an idle window draws no frame.
        if (text != shownFps)
            if (Rocket::Core::ElementDocument* document = gameWindow())
                if (Rocket::Core::Element* label = document->GetElementById("lblFPS")) {
                    label->SetInnerRML(text);
                    shownFps = text;
                    fpsRewritten = true;
                }
        logger->info(text);
        lastFpsTime = now;
        renderedFrames = 0;
    }

    if (controller.quitRequested)
        return;
    controller.poll();

    Rocket::Core::Context* context = GetContext();
    if (context == nullptr)
        return;
    context->Update();
    if (view.animating || view.continuous)
        view.setDirty(DirtyRedraw);

    auto* render = dynamic_cast<ShellRenderInterfaceOpenGL*>(Rocket::Core::GetRenderInterface());
    // A frame drawn only for the rate's own new text is not counted in the rate,
    // or an idle window's label would swing between 0.0 and 1.0 for ever.
    const bool forRateOnly = fpsRewritten && view.dirtyBits == 0;
    if (fpsRewritten)
        view.setDirty(DirtyRedraw);
    fpsRewritten = false;
    const bool presented = view.dirtyBits != 0 && render != nullptr;
    if (presented) {
        render->ClearFrame();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        context->Render();
        glPopAttrib();
        render->PresentFrame();
        if (!forRateOnly)
            ++renderedFrames;
        ++presentedFrames;
        if (!boardShown) {
            boardShown = true;
            logger->debug("First board frame presented");
            startOverlay();
        }
    }

    // Nothing waits for the frame rate: the loop sleeps until an event, news from
    // the game thread or the next rewrite of the frame-rate label.
    // Idle passes after the first board do the work held back from it, one
    // piece a pass: the digits' glyphs, then each mode's program drawn once
    // off screen, so that switching modes does not wait for the driver.
    if (view.continuous || view.animating) {
        Shell::WaitAtMost(0.0f);
    } else if (boardShown && overlay.preloadNextGlyph()) {
        Shell::WaitAtMost(0.0f);
    } else if (boardShown && !presented && view.dirtyBits == 0 && prepareMode()) {
        Shell::WaitAtMost(0.0f);
    } else {
        const float untilFps = lastFpsTime + 1.0f - Shell::Seconds();
        Shell::WaitAtMost(std::min(untilFps, longestWait));
    }
}

bool ElementGame::prepareMode()
{
    if (modesPrepared || !view.scene.ready)
        return false;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The pixel it draws into the back buffer is covered by the next frame.
    modesPrepared = !view.scene.prepareNextMode();
    glPopAttrib();
    return !modesPrepared;
}

void ElementGame::updateLabels()
{
    GameState state;
    {
        std::lock_guard lock(model.modelLock);
        state = model.record;
    }
    static const char* const modeNames[] = {"3D", "anaglyph", "2D", "2.5D"};
    const BoardScene& scene = view.scene;
    const Rocket::Core::String sceneProblem =
        !roomProblem.empty() ? roomProblem
        : scene.ready && !programComplete(scene.program)
            ? Rocket::Core::String(textLimit, "The %s board did not build (see the log)", modeNames[(scene.mode & 3)])
            : Rocket::Core::String();
    if (HudLabels::update(gameWindow(), state, hudShown, thread.isRunning(), thread.playerNames(), sceneProblem))
        view.setDirty(DirtyRedraw);
}
