// The window build's hooks into the command line: `rockyard play` opens the
// window game when a display (or SDL_VIDEODRIVER, e.g. offscreen) is there
// and falls back to the headless run otherwise; the sim's `screenshot FILE`
// draws the current frame offscreen at the sim's screen size.
#include <fstream>
#include <iostream>

#include "app/dump.h"
#include "app/play.h"
#include "app/scene_catalog.h"
#include "app/sim_runner.h"
#include "platform/core/engine.h"
#include "platform/window/frame_host.h"
#include "platform/window/screenshot.h"
#include "app/window_game.h"

namespace rk::app {

namespace {

int playInWindow(const PlayOptions& o, std::ostream& out, std::ostream& err) {
    std::string why;
    if (!windowAvailable(why)) {
        err << "rockyard play: " << why << "; playing headless\n";
        return playHeadless(o, out, err);
    }
    setAssetRoots({(o.gameRoot.empty() ? defaultGameRoot() : o.gameRoot) + "/assets"});
    WindowOptions w;
    w.desktopPointer = o.desktopPointer;
    w.quitAfterFrames = o.quitAfterFrames.value_or(-1);
    if (o.renderScale) w.renderScale = float(*o.renderScale);
    w.uncapped = o.uncapped;
    w.fpsReport = o.fpsReport;
    if (o.slowMotion) w.clockRate = *o.slowMotion;
    w.start = playEngineStart(o);
    w.recordPath = o.recordPath;
    w.messages = &err;
    bool dumpFailed = false;
    if (!o.dumpOnExit.empty())
        w.dumpOnExit = [&](Engine& e) {
            std::ofstream f(o.dumpOnExit, std::ios::binary | std::ios::trunc);
            f << dumpText(e);
            f.close();
            if (!f) dumpFailed = true;
        };
    const int rc = runWindowGame(w);
    if (rc == kNoWindow) {
        err << "rockyard play: playing headless\n";
        return playHeadless(o, out, err);
    }
    if (dumpFailed) {
        err << "rockyard play: could not write the dump to " << o.dumpOnExit << "\n";
        return 2;
    }
    return rc;
}

const bool installed = [] {
    setWindowPlay(&playInWindow);
    simHooks().screenshot = [](Engine& e, const std::string& file, std::string& problem) {
        return saveScreenshot(e, file, int(e.input.screenSize.x), int(e.input.screenSize.y), problem);
    };
    return true;
}();

}  // namespace

}  // namespace rk::app
