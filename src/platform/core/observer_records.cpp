#include "platform/core/observer_records.h"

namespace rk {

void ObserverRecords::trim() {
    if (limit == 0) return;
    const size_t n = limit;
    auto over = [n](size_t size) { return size > 2 * n; };
    if (over(log_.entries().size())) log_.keepLastEntries(n);
    if (over(ads_.requests().size())) ads_.keepLastRequests(n);
    if (over(analytics_.events().size())) analytics_.keepLastEvents(n);
    if (over(urls_.opened().size())) urls_.keepLastOpened(n);
    if (over(masterVolumeWrites_.size())) keepLast(masterVolumeWrites_, n);
    if (over(timeScaleWrites_.size())) keepLast(timeScaleWrites_, n);
    if (over(sceneSwitches_.size())) keepLast(sceneSwitches_, n);
}

}  // namespace rk
