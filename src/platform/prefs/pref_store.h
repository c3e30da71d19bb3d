// The preference store: integer and float values under exact text keys,
// kept across runs. Writes are visible at once; flush() makes every write so
// far durable and atomic. Two backends: SQLite on disk and memory for tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace rk {

using PrefValue = std::variant<int, float>;

class PrefStore {
public:
    virtual ~PrefStore() = default;

    // Plain read: the stored int, or 0 when missing (or stored as float).
    int getInt(const std::string& key) const { return getInt(key, 0); }
    int getInt(const std::string& key, int def) const;
    float getFloat(const std::string& key) const { return getFloat(key, 0.0f); }
    float getFloat(const std::string& key, float def) const;
    bool hasKey(const std::string& key) const;

    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void deleteKey(const std::string& key);
    void deleteAll();

    // Commits every write so far durably and atomically before returning.
    // A backend that cannot commit keeps the writes pending (visible, and
    // retried by the next flush), sets flushError() and tells problemSink.
    void flush();
    // Counts every flush() call, successful or not, across restarts.
    int flushCount() const { return flushCount_; }
    // Empty after a flush that committed; otherwise one line saying why not.
    const std::string& flushError() const { return flushError_; }
    std::function<void(const std::string&)> problemSink;
    // Called after every flush that committed changes (the browser build
    // writes its storage back then); not after a failed one.
    std::function<void()> afterCommit;

    // Everything currently visible, sorted by key (for the dump).
    const std::map<std::string, PrefValue>& values() const { return values_; }
    // Non-empty when this store only reads a file another running game
    // owns: what to tell the player about their progress.
    virtual std::string heldElsewhereNotice() const { return {}; }

protected:
    // The backend persists the whole pending change set.
    virtual void commit(const std::map<std::string, PrefValue>& values,
                        const std::map<std::string, bool>& dirtyKeys) = 0;
    std::map<std::string, PrefValue> values_;
    std::map<std::string, bool> dirty_;  // key -> still present (false: deleted)
    bool clearedAll_ = false;
    int flushCount_ = 0;
    std::string flushError_;  // set by commit() when it could not commit
};

// Keeps everything in memory; restart() simulates a new run of the app.
class MemoryPrefStore final : public PrefStore {
public:
    // keepUnflushed=false: only values committed by flush() survive.
    // keepUnflushed=true: as if the app flushed at quit; everything survives.
    void restart(bool keepUnflushed);
protected:
    void commit(const std::map<std::string, PrefValue>& values,
                const std::map<std::string, bool>& dirtyKeys) override;
private:
    std::map<std::string, PrefValue> committed_;
};

class StoreLock;

// LockFile: one process owns the file (see store_lock.h). Unlocked: SQLite's
// own locking only, for measuring what the lock costs and for showing that
// creating a store is safe without it.
enum class StoreSharing { LockFile, Unlocked };

// SQLite file store. open() never throws: a file that is corrupt or not a
// store is reported once through `problem`, moved aside to PATH.corrupt-N,
// and the store starts empty.
//
// open() always returns a store. `problem` (when given) is set to the one
// message about the file, or cleared when there is none. When the file cannot
// be used at all (unreadable, could not be moved aside) the store works in
// memory for this run and every flush reports why it did not commit. When
// another running game owns the file, the store reads that game's values,
// never writes (nor moves anything aside), and every flush with changes says
// the progress was not saved.
class SqlitePrefStore final : public PrefStore {
public:
    static std::unique_ptr<SqlitePrefStore> open(const std::string& path, std::string* problem,
                                                 StoreSharing sharing = StoreSharing::LockFile);
    ~SqlitePrefStore() override;
    const std::string& path() const { return path_; }
    // True when changes made here are saved to the file: false when the
    // store runs in memory only or another running game owns the file.
    bool persistent() const { return db_ != nullptr && !heldElsewhere_; }
    bool heldElsewhere() const { return heldElsewhere_; }
    std::string heldElsewhereNotice() const override;
protected:
    void commit(const std::map<std::string, PrefValue>& values,
                const std::map<std::string, bool>& dirtyKeys) override;
private:
    SqlitePrefStore() = default;
    enum class Load { Ok, NotAStore, Unavailable };
    Load connect(std::string* why);
    void disconnect();
    // Takes the file's lock (LockFile only); says whether it made the file.
    bool takeLock();
    struct Db;
    std::shared_ptr<StoreLock> lock_;  // released after db_ closes
    std::unique_ptr<Db> db_;
    std::string path_;
    StoreSharing sharing_ = StoreSharing::LockFile;
    bool heldElsewhere_ = false;
};

// XDG_DATA_HOME/rockyard/prefs.db, else ~/.local/share/rockyard/prefs.db.
std::string defaultPrefsPath();
// The data directory itself (created on demand).
std::string dataDirectory();

}  // namespace rk
