#include "play/game_over_script.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "state/pref_keys.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

namespace {
constexpr int kLastLevel = 10;
constexpr int kRestartPlacement = 2;
constexpr int kMenuPlacement = 3;

// The initialiser runs once at program start, just to register the reset; the constant itself is
// not read.
[[maybe_unused]] const bool registeredReset = [] {
    rk::Engine::registerStaticReset(&GameOverScript::resetStatics);
    return true;
}();
}  // namespace

RK_COMPONENT(GameOverScript) {
    t.field("help1", &GameOverScript::help1).required();
    t.field("Feedback", &GameOverScript::Feedback).required();
    t.field("help", &GameOverScript::help).required();
    t.field("pause", &GameOverScript::pause).required();
    t.op("next_", &GameOverScript::next_);
    t.op("restart_", &GameOverScript::restart_);
    t.op("restart_1", &GameOverScript::restart_1);
    t.op("restartlevel1", &GameOverScript::restartlevel1);
    t.op("restartlevel", &GameOverScript::restartlevel);
    t.op("mainmenu", &GameOverScript::mainmenu);
    t.op("mainmenu1", &GameOverScript::mainmenu1);
    t.op("pause_", &GameOverScript::pause_);
    t.op("resume", &GameOverScript::resume);
    t.op("help_", &GameOverScript::help_);
    t.op("help_1", &GameOverScript::help_1);
    t.op("feedback_call", &GameOverScript::feedback_call);
    t.op("feedback_dis", &GameOverScript::feedback_dis);
    t.state("es1", [](const GameOverScript&) { return GameOverScript::levelCounter(); });
    t.state("pause_check", [](const GameOverScript&) { return GameOverScript::pauseGuard(); });
}

void GameOverScript::resetStatics() {
    es1 = 1;
    pause_check = 0;
}

void GameOverScript::onStart() {
    engine().ads.hideBanner();
    // The shared level wins over the old counter, so a level chosen elsewhere is the one next_
    // counts on from.
    es1 = Shared_Data::next_level;
    Shared_Data::drop_count = 1;
    // A scene left during the second after a resume ends pausewait before it
    // could lift the guard; without this the pause button would stay dead for
    // the rest of the run.
    pause_check = 0;
}

void GameOverScript::reload() { engine().loadScene(engine().sceneIndex()); }

void GameOverScript::next_() {
    es1 += 1;
    // After the last level the count starts over: 10 becomes 11 and then 1.
    if (es1 > kLastLevel) es1 = 1;
    rk::Engine& e = engine();
    e.log.write(std::to_string(es1));
    e.prefs().setInt(PrefKeys::levelseleted, es1);
    Shared_Data::next_level = es1;
    e.ads.showInterstitial(kRestartPlacement);
    e.setTimeScale(1);
    // Flushed before the load is requested, so the new level is already stored if the app ends
    // during loading.
    e.prefs().flush();
    // The same scene is loaded again; only the level number stored above differs.
    e.loadSceneAsync(e.sceneIndex());
}

void GameOverScript::restart_() {
    engine().setMasterVolume(1);
    engine().ads.showInterstitial(kRestartPlacement);
    reload();
}

// As restart_, but without an ad.
void GameOverScript::restart_1() {
    engine().setMasterVolume(1);
    reload();
}

void GameOverScript::restartlevel1(int) {
    engine().ads.showInterstitial(kRestartPlacement);
    engine().setMasterVolume(1);
    reload();
}

void GameOverScript::restartlevel(int) {
    engine().setMasterVolume(1);
    engine().ads.showInterstitial(kMenuPlacement);
    reload();
}

void GameOverScript::toMainMenu(int e) {
    engine().setMasterVolume(1);
    // Only the argument 1 sets the shared addblock flag; the ad is requested whatever the value.
    if (e == 1) Shared_Data::addblock = 1;
    engine().ads.showInterstitial(kMenuPlacement);
    engine().loadScene("MainMenu");
}

void GameOverScript::mainmenu(int e) { toMainMenu(e); }

void GameOverScript::mainmenu1(int e) { toMainMenu(e); }

void GameOverScript::pause_() {
    if (pause_check != 0) return;
    if (!rk::refSet(*this, pause, "pause")) return;
    engine().setMasterVolume(0);
    pause->setActive(true);
}

void GameOverScript::resume() {
    if (!rk::refSet(*this, pause, "pause")) return;
    pause_check = 1;
    engine().setTimeScale(1);
    pause->setActive(false);
    engine().setMasterVolume(1);
    startRoutine(pausewait());
}

rk::Routine GameOverScript::pausewait() {
    co_await rk::WaitSeconds{1};
    pause_check = 0;
}

void GameOverScript::help_() {
    if (!rk::refSet(*this, help, "help")) return;
    help->setActive(true);
}

void GameOverScript::help_1() {
    const bool ok = rk::refSet(*this, help, "help") & rk::refSet(*this, help1, "help1");
    if (!ok) return;
    help->setActive(false);
    help1->setActive(false);
    // Help opened from the pause panel goes back to the pause panel: the game
    // stays frozen under it (its freezer set the time scale) until Resume.
    if (pause && pause->activeInScene()) return;
    engine().setTimeScale(1);
}

void GameOverScript::feedback_call() {
    if (!rk::refSet(*this, Feedback, "Feedback")) return;
    engine().urls.open(kStorePage);
    Feedback->setActive(false);
}

void GameOverScript::feedback_dis() {
    if (!rk::refSet(*this, Feedback, "Feedback")) return;
    Feedback->setActive(false);
}
