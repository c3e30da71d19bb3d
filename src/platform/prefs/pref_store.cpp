#include "platform/prefs/pref_store.h"

namespace rk {

int PrefStore::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

float PrefStore::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

bool PrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void PrefStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_[key] = true;
}

void PrefStore::setFloat(const std::string& key, float value) {
    values_[key] = value;
    dirty_[key] = true;
}

void PrefStore::deleteKey(const std::string& key) {
    values_.erase(key);
    // The mark stays, as false, so that commit() knows to erase a copy stored earlier.
    dirty_[key] = false;
}

void PrefStore::deleteAll() {
    values_.clear();
    // Nothing written before this point needs committing on its own: the
    // commit starts by wiping the stored set.
    dirty_.clear();
    clearedAll_ = true;
}

void PrefStore::flush() {
    ++flushCount_;
    flushError_.clear();
    const bool pending = !dirty_.empty() || clearedAll_;
    if (pending) commit(values_, dirty_);
    if (!flushError_.empty()) {
        // Keep the pending set so the next flush retries it whole.
        if (problemSink) problemSink(flushError_);
        return;
    }
    dirty_.clear();
    clearedAll_ = false;
    if (pending && afterCommit) afterCommit();
}

void MemoryPrefStore::commit(const std::map<std::string, PrefValue>& values,
                             const std::map<std::string, bool>& dirtyKeys) {
    // Clearing comes first so that later writes survive: deleteAll() then setInt("a", 1) ends with
    // just a = 1.
    if (clearedAll_) committed_.clear();
    for (const auto& [key, present] : dirtyKeys) {
        if (present) {
            // A true mark is set together with its value, so at() finds the key.
            committed_[key] = values.at(key);
        } else {
            committed_.erase(key);
        }
    }
}

void MemoryPrefStore::restart(bool keepUnflushed) {
    if (keepUnflushed) {
        committed_ = values_;
    } else {
        values_ = committed_;
    }
    dirty_.clear();
    clearedAll_ = false;
    flushError_.clear();
}

}  // namespace rk
