// What the engine records for observers (tests, sims, the dump, the soak):
// the services' records (log entries, ad requests, analytics events,
// opened URLs) and the engine's own (master volume and time scale writes,
// the names of the scenes switched to). Only the engine writes its own
// records; everyone may read them. They grow with play: tests and sims
// keep everything (limit 0), a long-running game keeps the latest `limit`.
//
// A record's length is no clock: trimming shortens it. Whoever needs to
// notice a scene switch compares Engine::sceneGeneration().
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/services/services.h"

namespace rk {

class Engine;

class ObserverRecords {
public:
    ObserverRecords(DebugLog& log, AdService& ads, AnalyticsService& analytics, UrlService& urls)
        : log_(log), ads_(ads), analytics_(analytics), urls_(urls) {}
    ObserverRecords(const ObserverRecords&) = delete;
    ObserverRecords& operator=(const ObserverRecords&) = delete;

    const std::vector<float>& masterVolumeWrites() const { return masterVolumeWrites_; }
    const std::vector<float>& timeScaleWrites() const { return timeScaleWrites_; }
    const std::vector<std::string>& sceneSwitches() const { return sceneSwitches_; }

    // > 0: every record keeps (about) the latest this many; 0: everything.
    size_t limit = 0;
    // Applies the limit to every record, the services' too. A record is cut
    // back to `limit` once it holds twice as many, so the copying stays rare.
    // The engine calls it once a frame.
    void trim();

private:
    friend class Engine;
    void masterVolumeWritten(float v) { masterVolumeWrites_.push_back(v); }
    void timeScaleWritten(float s) { timeScaleWrites_.push_back(s); }
    void sceneSwitched(const std::string& name) { sceneSwitches_.push_back(name); }

    DebugLog& log_;
    AdService& ads_;
    AnalyticsService& analytics_;
    UrlService& urls_;
    std::vector<float> masterVolumeWrites_;
    std::vector<float> timeScaleWrites_;
    std::vector<std::string> sceneSwitches_;
};

}  // namespace rk
