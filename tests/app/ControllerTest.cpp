// Every key and command of the game, through the real path: SDL events into
// the window input, the GUI context and the program's document, the game
// element and its controller, with GNU Go as the referee, the window's GL
// context and the tests' own sound device. One table, one row per input,
// each with the effect it must have on the model, the game thread, the view
// or the camera; effects that the game thread carries out are waited for.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <Rocket/Core.h>

#include "GuiStartUp.h"
#include "app/DocumentManager.h"
#include "app/ElementGame.h"
#include "app/shell/Shell.h"
#include "app/shell/ShellRenderInterfaceOpenGL.h"
#include "app/shell/ShellSystemInterface.h"
#include "app/shell/WindowInput.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program's own start-up, once for all rows: a window does not always
// come back after an earlier one ended.
class Controller : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Fills in context and game. If game stays null, so does document, and the first assertion
        // of each test ends it there.
        startTheGui(render, system, context, game);
        if (game != nullptr)
            document = game->GetOwnerDocument();
    }
    static void TearDownTestSuite()
    {
        // Input is cut off first, so that no event reaches a context that is going away.
        WindowInput::SetTarget(nullptr);
        // Both point into the context's tree, so they are cleared before the context is released.
        game = nullptr;
        document = nullptr;
        if (context != nullptr)
            context->RemoveReference(); // the element's orderly teardown: the engines are told to quit
        context = nullptr;
        // The GUI library is shut down while the window still exists, as its render interface
        // draws with the window's GL context.
        Rocket::Core::ReleaseTextures();
        Rocket::Core::Shutdown();
        Shell::DestroyMainWindow();
        Shell::Stop();
        Shell::SetMessageBox({});
    }

    static void key(SDL_Keycode sym, bool down)
    {
        // Zeroed, so that no modifier key appears to be held. The event goes straight to the
        // handler and not through SDL's queue, so it has been handled when the call returns.
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = sym;
        WindowInput::HandleMessage(event);
    }
    // The letter commands below are given by releasing a key; the arrows' picture settings and the
    // start of a camera drag are given by pressing one.
    static void release(SDL_Keycode sym) { key(sym, false); }
    static void press(SDL_Keycode sym) { key(sym, true); }
    static void moveTo(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        WindowInput::HandleMessage(event);
    }
    static void button(Uint8 which, bool down, int x = 512, int y = 384)
    {
        // The button event itself carries no position, so the pointer is moved there first. The
        // default position is where the click rows expect column 9, row 9, the middle of a 19
        // board.
        moveTo(x, y);
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = which;
        WindowInput::HandleMessage(event);
    }
    static void wheel(int y)
    {
        // The pointer goes to the same spot that the rows for the right and middle buttons use,
        // away from the default click position.
        moveTo(900, 700);
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = y;
        // Both forms of the wheel's step are set, the whole and the fractional one, so that they
        // agree.
        event.wheel.preciseY = static_cast<float>(y);
        WindowInput::HandleMessage(event);
    }
    // A click on the document's button of that command, as the GUI raises it.
    static void command(const char* onclick)
    {
        // The button is found by its exact onclick text and clicked without the mouse, so neither
        // its place nor anything lying over it matters here. A missing button fails the test but
        // does not end it.
        std::vector<Rocket::Core::Element*> divs;
        document->GetElementsByTagName(divs, "div");
        for (Rocket::Core::Element* div : divs)
            if (div->GetAttribute("onclick") == onclick) {
                div->Click();
                return;
            }
        ADD_FAILURE() << "no button for " << onclick;
    }
    // Frames go on while the condition is awaited, as in the event loop.
    static bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit)
    {
        // The condition is read before the first frame, so one that already holds returns true at
        // once without drawing. The limit is checked between frames, and a slow frame can
        // therefore overrun it.
        const auto end = Clock::now() + limit;
        while (!condition()) {
            if (Clock::now() > end)
                return false;
            game->gameLoop();
        }
        return true;
    }
    template <typename T>
    static T underModelLock(const std::function<T(TavloModel&)>& read)
    {
        // The result is returned by value, so the copy is made while the lock is still held. T has
        // to be named by the caller, because it cannot be deduced from a lambda passed as a
        // std::function.
        std::lock_guard lock(game->model.modelLock);
        return read(game->model);
    }
    static int boardSize()
    {
        return underModelLock<int>([](TavloModel& m) { return m.boardSize(); });
    }
    // The index of the player on side s, where 0 is Black and 1 is White.
    static int side(int s)
    {
        return underModelLock<int>([s](TavloModel& m) { return m.record.playerIndex[s]; });
    }
    // Counts the moves still in force. An undo shortens this list, while the history grows by an
    // undo record.
    static std::size_t standing()
    {
        return underModelLock<std::size_t>([](TavloModel& m) { return m.standing.size(); });
    }
    static MoveType lastMove()
    {
        // back() must not be called on an empty history, hence None when nothing has been played.
        return underModelLock<MoveType>(
            [](TavloModel& m) { return m.history.empty() ? MoveType::None : m.history.back().type; });
    }
    static std::size_t historySize()
    {
        return underModelLock<std::size_t>([](TavloModel& m) { return m.history.size(); });
    }
    static bool blackToMove()
    {
        return underModelLock<bool>([](TavloModel& m) { return m.record.colourToMove == Colour::Black; });
    }
    // How high the eye is above the board plane.
    static float eyeHeight()
    {
        // The vector has 0 as its fourth component, so only the rotation acts on it. The height is
        // the y of the turned vector added to the camera's own y shift.
        const glm::mat4 M = game->view.camera.trackball.rotationMatrix();
        return game->view.camera.cameraTranslation[1] + (M * glm::vec4(0.0f, 0.0f, -3.0f, 0.0f)).y;
    }
    static bool fullscreen() { return (SDL_GetWindowFlags(Shell::MainWindow()) & SDL_WINDOW_FULLSCREEN) != 0; }

    // Shared by all tests of the suite, so what one test does to the game or the window is what
    // the next one finds.
    static inline ShellRenderInterfaceOpenGL render;
    static inline ShellSystemInterface system;
    static inline Rocket::Core::Context* context = nullptr;
    static inline Rocket::Core::ElementDocument* document = nullptr;
    static inline ElementGame* game = nullptr;
};

// An input and the effect it must have: act does the input and returns the
// condition that its effect holds, read against the state before the input.
struct Row {
    const char* input;
    // Works in two stages: the outer call notes the state, gives the input and returns the inner
    // one, which waitFor then asks again and again. The inner one must hold copies of the noted
    // values, as the outer call's locals are gone by then.
    std::function<std::function<bool()>()> act;
    // Enough for effects without an engine's move; rows that wait for an answer from GNU Go set
    // 60s.
    std::chrono::seconds limit = 5s;
};

// The labels over the board let its clicks through, the buttons do not: zoomed
// in one step, the cards lie over the corner points and the komi line over the
// top line, and a click there plays the point under it.
TEST_F(Controller, ClicksOverTheLabelsPlayThePointUnderThemAndButtonsStillPress)
{
    ASSERT_NE(game, nullptr);
    GameThread& thread = game->thread;
    // The engines are still starting when the first test begins, hence the long limit.
    ASSERT_TRUE(waitFor([] { return game->controller.settled(); }, 60s));
    ASSERT_EQ(boardSize(), 19);
    wheel(1);
    // The zoom is animated. Pixels matched to board points before it ends would no longer fit when
    // the click comes.
    ASSERT_TRUE(waitFor([] { return !game->view.animating; }, 5s));
    game->gameLoop();

    // The pixel nearest a point's centre inside a label's box, on a free point.
    const auto pointUnder = [&](const char* id, int& px, int& py, Position& cell) {
        Rocket::Core::Element* label = document->GetElementById(id);
        if (label == nullptr)
            return false;
        const auto at = label->GetAbsoluteOffset(Rocket::Core::Box::BORDER);
        const auto size = label->GetBox().GetSize(Rocket::Core::Box::BORDER);
        // The start value is also the limit: if no pixel comes closer than 0.2 to a centre, best
        // stays at 0.2 and the search reports failure.
        float best = 0.2f; // well inside the point's square
        // Two pixels are left out along each edge, so that the click is clearly inside the label.
        for (int y = static_cast<int>(at.y) + 2; y < static_cast<int>(at.y + size.y) - 2; ++y)
            for (int x = static_cast<int>(at.x) + 2; x < static_cast<int>(at.x + size.x) - 2; ++x) {
                const Position p = game->view.pickBoardCell(static_cast<float>(x), static_cast<float>(y));
                // The position must be known to be on the board before its cell is read.
                const bool free = underModelLock<bool>(
                    [&](TavloModel& m) { return m.isOnBoard(p) && m.board.cell(p.col, p.row).stone == Colour::Empty; });
                // The distance from the middle of the square, as the larger of the two axes: fx
                // 3.6 in column 3 is 0.1 off, and with fy 5.35 in row 5, which is 0.15 off, the
                // result is 0.15.
                const float off = std::max(std::abs(p.fx - p.col - 0.5f), std::abs(p.fy - p.row - 0.5f));
                if (free && off < best) {
                    best = off;
                    px = x;
                    py = y;
                    cell = p;
                }
            }
        return best < 0.2f;
    };
    // The three labels are tried within one game, so each search runs on the board as the moves
    // before it have left it.
    for (const char* id : {"cardBlack", "cardWhite", "lblKomi"}) {
        SCOPED_TRACE(id);
        int x = 0, y = 0;
        Position cell;
        ASSERT_TRUE(pointUnder(id, x, y, cell)) << "no board point under the label";
        moveTo(x, y);
        // The label lies over this pixel, yet the game element must be the one under the pointer.
        EXPECT_EQ(context->GetHoverElement(), game);
        // Before the first move no game is running and nobody is asked, so a settled controller is
        // enough. Later the opponent's answer must be in and the user on turn again.
        ASSERT_TRUE(
            waitFor([&] { return game->controller.settled() && (historySize() == 0 || thread.isHumanOnTurn()); }, 60s));
        // Also the index at which the new move will stand in the history.
        const std::size_t before = historySize();
        for (int click = 0; click < 2; ++click) { // the preview stone, then the move
            button(SDL_BUTTON_LEFT, true, x, y);
            button(SDL_BUTTON_LEFT, false, x, y);
            // A frame after each click, so that the preview is taken up before the second click
            // confirms it.
            game->gameLoop();
        }
        EXPECT_TRUE(waitFor(
            [&] {
                // The move is looked up by its index and not at the end of the history, since the
                // opponent may already have answered when the condition is read.
                return underModelLock<bool>([&](TavloModel& m) {
                    return m.history.size() > before && m.history[before].type == MoveType::Play &&
                           m.history[before].pos.col == cell.col && m.history[before].pos.row == cell.row;
                });
            },
            60s))
            << "the point " << cell.col << "," << cell.row << " under the label was not played";
    }

    // A button over the scene still takes its click.
    std::vector<Rocket::Core::Element*> divs;
    // The button is looked up by hand here, because command() clicks without the mouse and would
    // not show whether the pointer reaches it.
    document->GetElementsByTagName(divs, "div");
    Rocket::Core::Element* button13 = nullptr;
    for (Rocket::Core::Element* div : divs)
        if (div->GetAttribute("onclick") == "new 13")
            button13 = div;
    ASSERT_NE(button13, nullptr);
    const auto at = button13->GetAbsoluteOffset(Rocket::Core::Box::BORDER);
    const auto size = button13->GetBox().GetSize(Rocket::Core::Box::BORDER);
    // The middle of the button's border box, in whole pixels.
    const int bx = static_cast<int>(at.x + size.x / 2), by = static_cast<int>(at.y + size.y / 2);
    moveTo(bx, by);
    EXPECT_EQ(context->GetHoverElement(), button13);
    button(SDL_BUTTON_LEFT, true, bx, by);
    button(SDL_BUTTON_LEFT, false, bx, by);
    // Waits for the controller to settle as well, because the input below starts another new game.
    EXPECT_TRUE(waitFor([] { return boardSize() == 13 && game->controller.settled(); }, 60s));

    // As the other cases expect to find it.
    wheel(-1);
    // C puts the camera back and E starts a game on 19 lines, since both tests share one window
    // and one game.
    release(SDLK_c);
    release(SDLK_e);
    EXPECT_TRUE(waitFor([] { return boardSize() == 19 && game->controller.settled(); }, 60s));
}

// Runs the table below from top to bottom. The rows build on each other, above all from "hand" on,
// where one game is played through, so a row cannot be moved or dropped without checking those
// after it.
TEST_F(Controller, EveryKeyAndCommandHasItsOwnEffect)
{
    ASSERT_NE(game, nullptr);
    TavloView& view = game->view;
    BoardScene& scene = view.scene;
    GameThread& thread = game->thread;
    // The camera as the test finds it, which "key C" must bring back after the wheel rows have
    // moved it.
    const glm::mat4 startRotation = view.camera.trackball.rotationMatrix();
    const glm::vec3 startTarget(view.camera.cameraTranslation[0], view.camera.cameraTranslation[1],
                                view.camera.cameraTranslation[2]);
    // The engines start on the controller's worker, beside the first frames.
    ASSERT_TRUE(waitFor([] { return game->controller.settled(); }, 60s));
    const int players = static_cast<int>(thread.players.size());
    ASSERT_GE(players, 2);
    // Goes round in a circle: with three players, index 2 is followed by 0.
    const auto next = [players](int index) { return (index + 1) % players; };
    // A side change: the one side's player steps on, the other side's stays.
    const auto sideSteps = [&](int s, const std::function<void()>& input) {
        // Both sides are read before the input, to catch a key that changes the wrong side or
        // both.
        const int before = side(s), other = side(1 - s);
        input();
        // Captures copies, next included, because before and other no longer exist when the
        // condition is asked.
        return std::function<bool()>([=] { return side(s) == next(before) && side(1 - s) == other; });
    };
    const auto toggles = [](bool& flag, const std::function<void()>& input) {
        const bool before = flag;
        input();
        // The flag is held by reference, as its present value is wanted; it belongs to the view
        // and outlives the condition.
        return std::function<bool()>([&flag, before] { return flag != before; });
    };
    // Only the size is compared. The first six size rows run 9, 13, 19, 9, 13, 19, so from the
    // second on the size before differs from the one wanted.
    const auto newGame = [](int size, const std::function<void()>& input) {
        input();
        return std::function<bool()>([size] { return boardSize() == size; });
    };
    const auto gammaStep = [&](float step, SDL_Keycode sym) {
        const float before = scene.gamma;
        press(sym);
        // Compared exactly and not with a tolerance, so the key must add this very step once to
        // the old value.
        return std::function<bool()>([&scene, before, step] { return scene.gamma == before + step; });
    };
    const auto contrastStep = [&](float step, SDL_Keycode sym) {
        const float before = scene.contrast;
        press(sym);
        return std::function<bool()>([&scene, before, step] { return scene.contrast == before + step; });
    };
    // Unlike toggles, this names the state wanted, so pressing must switch the drag on and
    // releasing must switch it off.
    const auto drag = [](bool& state, bool wanted, const std::function<void()>& input) {
        input();
        return std::function<bool()>([&state, wanted] { return state == wanted; });
    };
    // The eye comes down towards the board when zooming in. It has to move by more than 0.001, so
    // that rounding does not pass for a zoom.
    const auto zoom = [&](int notch, bool closer) {
        const float before = eyeHeight();
        wheel(notch);
        return std::function<bool()>(
            [before, closer] { return closer ? eyeHeight() < before - 1e-3f : eyeHeight() > before + 1e-3f; });
    };

    // The lambdas capture the helpers and references above by reference, which works because the
    // table is used only within this test.
    const std::vector<Row> rows = {
        {"key Q", [&] { return newGame(9, [] { release(SDLK_q); }); }},
        {"key W", [&] { return newGame(13, [] { release(SDLK_w); }); }},
        {"key E", [&] { return newGame(19, [] { release(SDLK_e); }); }},
        {"new 9", [&] { return newGame(9, [] { command("new 9"); }); }},
        {"new 13", [&] { return newGame(13, [] { command("new 13"); }); }},
        {"new 19", [&] { return newGame(19, [] { command("new 19"); }); }},
        {"key K", [&] { return sideSteps(0, [] { release(SDLK_k); }); }},
        {"key L", [&] { return sideSteps(1, [] { release(SDLK_l); }); }},
        {"black", [&] { return sideSteps(0, [] { command("black"); }); }},
        {"white", [&] { return sideSteps(1, [] { command("white"); }); }},
        {"key N", [&] { return toggles(view.overlayEnabled, [] { release(SDLK_n); }); }},
        {"key X", [&] { return toggles(view.continuous, [] { release(SDLK_x); }); }},
        {"fps", [&] { return toggles(view.continuous, [] { command("fps"); }); }},
        {"key T",
         [&] {
             // The flag belongs to the model, so it is read under the lock both before and after,
             // unlike the view's flags.
             const bool before = underModelLock<bool>([](TavloModel& m) { return m.board.showTerritory; });
             release(SDLK_t);
             return std::function<bool()>([before] {
                 return underModelLock<bool>([](TavloModel& m) { return m.board.showTerritory; }) != before;
             });
         }},
        {"territory",
         [&] {
             const bool before = underModelLock<bool>([](TavloModel& m) { return m.board.showTerritory; });
             command("territory");
             return std::function<bool()>([before] {
                 return underModelLock<bool>([](TavloModel& m) { return m.board.showTerritory; }) != before;
             });
         }},
        {"key V",
         [&] {
             const int before = scene.mode;
             release(SDLK_v);
             // There are four modes, and mode 3 is followed by 0.
             return std::function<bool()>([&scene, before] { return scene.mode == (before + 1) % 4; });
         }},
        {"key O",
         [&] {
             // An animation still running would satisfy the condition without the key having done
             // anything, so it is waited out first.
             EXPECT_TRUE(waitFor([&] { return !view.animating; }, 5s));
             release(SDLK_o);
             return std::function<bool()>([&view] { return view.animating; });
         }},
        {"press Up", [&] { return contrastStep(0.025f, SDLK_UP); }},
        {"press Down", [&] { return contrastStep(-0.025f, SDLK_DOWN); }},
        {"press Right", [&] { return gammaStep(0.025f, SDLK_RIGHT); }},
        {"press Left", [&] { return gammaStep(-0.025f, SDLK_LEFT); }},
        {"press Up again", [&] { return contrastStep(0.025f, SDLK_UP); }},
        {"press Home",
         [&] {
             // Up and Down cancel each other and the second Up adds one more step, so that Home
             // has a changed contrast to reset.
             press(SDLK_HOME);
             return std::function<bool()>([&scene] { return scene.gamma == 1.0f && scene.contrast == 0.0f; });
         }},
        {"press A", [&] { return drag(view.camera.dragging[ViewCamera::Rotate], true, [] { press(SDLK_a); }); }},
        {"release A", [&] { return drag(view.camera.dragging[ViewCamera::Rotate], false, [] { release(SDLK_a); }); }},
        {"press D", [&] { return drag(view.camera.dragging[ViewCamera::Pan], true, [] { press(SDLK_d); }); }},
        {"release D", [&] { return drag(view.camera.dragging[ViewCamera::Pan], false, [] { release(SDLK_d); }); }},
        {"press S", [&] { return drag(view.camera.dragging[ViewCamera::Zoom], true, [] { press(SDLK_s); }); }},
        {"release S", [&] { return drag(view.camera.dragging[ViewCamera::Zoom], false, [] { release(SDLK_s); }); }},
        {"right button down",
         [&] {
             return drag(view.camera.dragging[ViewCamera::Rotate], true,
                         [] { button(SDL_BUTTON_RIGHT, true, 900, 700); });
         }},
        {"right button up",
         [&] {
             return drag(view.camera.dragging[ViewCamera::Rotate], false,
                         [] { button(SDL_BUTTON_RIGHT, false, 900, 700); });
         }},
        {"middle button down",
         [&] {
             return drag(view.camera.dragging[ViewCamera::Pan], true,
                         [] { button(SDL_BUTTON_MIDDLE, true, 900, 700); });
         }},
        {"middle button up",
         [&] {
             return drag(view.camera.dragging[ViewCamera::Pan], false,
                         [] { button(SDL_BUTTON_MIDDLE, false, 900, 700); });
         }},
        {"wheel towards the screen", [&] { return zoom(1, true); }},
        {"wheel back", [&] { return zoom(-1, false); }},
        {"wheel towards the screen again", [&] { return zoom(1, true); }},
        {"key C",
         [&] {
             release(SDLK_c);
             return std::function<bool()>([&view, startRotation, startTarget] {
                 // The rotation is compared entry by entry and the position by distance, both
                 // within a millionth. The last wheel row leaves the camera zoomed in, so there is
                 // something to undo.
                 const glm::mat4 now = view.camera.trackball.rotationMatrix();
                 for (int c = 0; c < 4; ++c)
                     for (int r = 0; r < 4; ++r)
                         if (std::abs(now[c][r] - startRotation[c][r]) > 1e-6f)
                             return false;
                 return glm::distance(glm::vec3(view.camera.cameraTranslation[0], view.camera.cameraTranslation[1],
                                                view.camera.cameraTranslation[2]),
                                      startTarget) < 1e-6f;
             });
         }},
        {"hand",
         [&] {
             // From the new game one click must give a handicap of 1 and a komi of 0.5 and leave
             // the board empty.
             command("hand");
             return std::function<bool()>([] {
                 return underModelLock<bool>(
                     [](TavloModel& m) { return m.handicap() == 1 && m.record.komi == 0.5f && m.board.isEmpty(); });
             });
         }},
        {"key P on the empty board",
         [&] {
             release(SDLK_p);
             // The game thread must be running, yet no move may have been made: starting a game
             // adds nothing to the history.
             return std::function<bool()>([&thread] { return thread.isRunning() && historySize() == 0; });
         }},
        {"first click on the board",
         [&] {
             // Without this wait the click could come before the game thread asks the user for a
             // move.
             EXPECT_TRUE(waitFor([&] { return thread.isHumanOnTurn(); }, 5s));
             button(SDL_BUTTON_LEFT, true);
             button(SDL_BUTTON_LEFT, false);
             return std::function<bool()>([] {
                 // The first click only shows the stone; nothing may enter the history yet.
                 return underModelLock<bool>([](TavloModel& m) { return m.record.stonePreview && m.history.empty(); });
             });
         }},
        {"second click on the board",
         [&] {
             // The same spot as before, which turns the preview into the move.
             button(SDL_BUTTON_LEFT, true);
             button(SDL_BUTTON_LEFT, false);
             // Black's stone, then GNU Go's answer; the user is asked again.
             return std::function<bool()>([&thread] {
                 return underModelLock<bool>([](TavloModel& m) {
                            return m.history.size() == 2 && m.history[0].type == MoveType::Play &&
                                   m.history[0].pos.col == 9 && m.history[0].pos.row == 9;
                        }) &&
                        thread.isHumanOnTurn();
             });
         },
         60s},
        {"release Right",
         [&] {
             // Pressing this key changes gamma, while releasing it passes. Two entries are there
             // already, so the pass is entry 2 and the answer makes four.
             release(SDLK_RIGHT);
             return std::function<bool()>([&thread] {
                 return underModelLock<bool>([](TavloModel& m) {
                            return m.history.size() == 4 && m.history[2].type == MoveType::Pass;
                        }) &&
                        thread.isHumanOnTurn();
             });
         },
         60s},
        {"key U",
         [&] {
             release(SDLK_u);
             // GNU Go's last move and the pass go back; Black is on turn.
             return std::function<bool()>([&thread] {
                 // Four moves were standing and two remain. The history gets longer instead, with
                 // an undo record at its end.
                 return lastMove() == MoveType::Undo && standing() == 2 && blackToMove() && thread.isHumanOnTurn();
             });
         },
         60s},
        {"release Left",
         [&] {
             // Releasing Left takes back moves like U, though pressing it lowers gamma. The last
             // two moves go, and the board is as at the start.
             release(SDLK_LEFT);
             return std::function<bool()>([&thread] {
                 return lastMove() == MoveType::Undo && standing() == 0 && blackToMove() && thread.isHumanOnTurn();
             });
         },
         60s},
        {"pass",
         [&] {
             // Four moves and two undo records fill entries 0 to 5, so this pass is entry 6. The
             // size may already be above 7 if GNU Go has answered.
             command("pass");
             return std::function<bool()>([] {
                 // After the two undo records.
                 return underModelLock<bool>(
                     [](TavloModel& m) { return m.history.size() >= 7 && m.history[6].type == MoveType::Pass; });
             });
         },
         60s},
        {"key E during a game", [&] { return newGame(19, [] { release(SDLK_e); }); }, 60s},
        {"key F",
         [&] {
             // The state is read from the window itself, and the next row switches it back.
             const bool before = fullscreen();
             release(SDLK_f);
             return std::function<bool()>([before] { return fullscreen() != before; });
         }},
        {"fullscreen",
         [&] {
             const bool before = fullscreen();
             command("fullscreen");
             return std::function<bool()>([before] { return fullscreen() != before; });
         }},
        {"key Escape",
         [&] {
             // Comes last, because it asks the program to quit.
             release(SDLK_ESCAPE);
             return std::function<bool()>([] { return game->controller.quitRequested; });
         }},
    };

    // Every engine on its side as at start-up: Black the user, White the referee.
    ASSERT_TRUE(waitFor([&] { return side(0) == static_cast<int>(thread.humanIndex); }, 5s));
    // A row without effect is reported by its name and the table goes on, so that one broken key
    // does not hide the results of the others.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        const auto effect = row.act();
        EXPECT_TRUE(waitFor(effect, row.limit)) << "no effect of " << row.input;
        // Each side has been moved on twice by now. With two players that is a full circle, but
        // with more it is not, and the game rows need the user as Black and the referee as White.
        if (std::string(row.input) == "white") {
            // Back to the start's sides for the game rows.
            // A side change is carried out on the worker: one step at a time.
            for (int s = 0; s < 2; ++s) {
                const int wanted = static_cast<int>(s == 0 ? thread.humanIndex : thread.refereeIndex);
                // As many steps as there are players lead once round the circle, so the loop ends
                // even if the wanted index never comes up.
                for (int i = 0; i < players && side(s) != wanted; ++i) {
                    const int before = side(s);
                    game->controller.cyclePlayer(s, 1);
                    // Unless the controller has settled, the next step could start while the
                    // worker is still busy with this one.
                    ASSERT_TRUE(waitFor([&] { return side(s) != before && game->controller.settled(); }, 20s));
                }
            }
            ASSERT_TRUE(waitFor(
                [&] {
                    return side(0) == static_cast<int>(thread.humanIndex) &&
                           side(1) == static_cast<int>(thread.refereeIndex);
                },
                20s));
        }
        // Returns to mode 0 for the rows that follow. The loop draws no frames, so it relies on
        // the key being handled within the call.
        if (std::string(row.input) == "key V")
            while (scene.mode != 0)
                release(SDLK_v);
    }
}

} // namespace
