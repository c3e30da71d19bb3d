// Behaviour both backends share: reads, defaults, writes visible at once, and
// what survives a new run with and without a flush.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/prefs/pref_store.h"
#include "support/temp_dir.h"

namespace rk {
namespace {

// A backend under test: a store, and a way to start "the next run" of the app
// that keeps only what the backend persisted.
class Backend {
public:
    virtual ~Backend() = default;
    virtual PrefStore& store() = 0;
    // A reference taken from store() must not be used after this call: SqliteBackend destroys its
    // store here and opens another, so the tests call store() afresh each time.
    virtual void nextRun() = 0;
};

class MemoryBackend : public Backend {
public:
    PrefStore& store() override { return store_; }
    // The same object carries on, so state that restart(false) leaves alone, such as the flush
    // count, outlives the run; the SQLite backend starts with a new object instead.
    void nextRun() override { store_.restart(false); }

private:
    MemoryPrefStore store_;
};

class SqliteBackend : public Backend {
public:
    SqliteBackend() { reopen(); }
    PrefStore& store() override { return *store_; }
    void nextRun() override {
        // The old store is destroyed before the new one opens. Plain assignment in reopen() would
        // open the file a second time while the first store still had it.
        store_.reset();
        reopen();
    }

private:
    void reopen() {
        // Starting from a non-empty text makes the check below prove that open() itself clears the
        // string on success, not merely that it left it alone.
        std::string problem = "unset";
        store_ = SqlitePrefStore::open(dir_.file("prefs.db"), &problem);
        EXPECT_EQ(problem, "");
        EXPECT_TRUE(store_->persistent());
    }
    // Must stay declared before store_: members are destroyed in reverse order, so the store lets
    // go of its file before the directory is removed.
    test::TempDir dir_;
    std::unique_ptr<SqlitePrefStore> store_;
};

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

class PrefStoreBackends : public ::testing::TestWithParam<BackendFactory> {
protected:
    // GetParam() yields the factory and the second pair of parentheses runs it, so every test
    // starts with a backend of its own and nothing stored.
    void SetUp() override { backend_ = GetParam()(); }
    PrefStore& store() { return backend_->store(); }
    std::unique_ptr<Backend> backend_;
};

// NaN is unequal to itself, so two NaNs are matched by kind, whatever their payload bits.
// Everything else must agree bit for bit.
bool sameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;  // tells -0 from +0
}

// What each way of reading `key` must give once `write` has run. The plain fields are reads
// without a default, the other two pass 7 and 0.5. A value of the other type reads like a missing
// one: after setInt 4 the float reads give 0 and 0.5, yet `present` is true.
struct ReadCase {
    const char* name;
    std::function<void(PrefStore&)> write;
    std::string key;
    bool present;
    int plainInt;
    int intOr7;
    float plainFloat;
    float floatOrHalf;
};

// The length is given because construction from a bare literal would stop at the NUL and leave
// just "a".
const std::string kNulKey("a\0b", 3);

std::vector<ReadCase> readCases() {
    return {
        {"missing", [](PrefStore&) {}, "levelseleted", false, 0, 7, 0.0f, 0.5f},
        {"int", [](PrefStore& s) { s.setInt("levelseleted", 4); }, "levelseleted", true, 4, 4, 0.0f, 0.5f},
        {"int zero is not missing", [](PrefStore& s) { s.setInt("fcheck", 0); }, "fcheck", true, 0, 0, 0.0f, 0.5f},
        {"int min", [](PrefStore& s) { s.setInt("money", INT_MIN); }, "money", true, INT_MIN, INT_MIN, 0.0f, 0.5f},
        {"int max", [](PrefStore& s) { s.setInt("money", INT_MAX); }, "money", true, INT_MAX, INT_MAX, 0.0f, 0.5f},
        {"float", [](PrefStore& s) { s.setFloat("volume", 0.1f); }, "volume", true, 0, 7, 0.1f, 0.1f},
        {"float max", [](PrefStore& s) { s.setFloat("v", FLT_MAX); }, "v", true, 0, 7, FLT_MAX, FLT_MAX},
        {"float denormal", [](PrefStore& s) { s.setFloat("v", 1e-45f); }, "v", true, 0, 7, 1e-45f, 1e-45f},
        {"float negative zero", [](PrefStore& s) { s.setFloat("v", -0.0f); }, "v", true, 0, 7, -0.0f, -0.0f},
        {"float infinity", [](PrefStore& s) { s.setFloat("v", -INFINITY); }, "v", true, 0, 7, -INFINITY, -INFINITY},
        {"float nan", [](PrefStore& s) { s.setFloat("v", NAN); }, "v", true, 0, 7, NAN, NAN},
        {"int replaced by float",
         [](PrefStore& s) {
             // The second write replaces the type as well as the value, so no int may remain: the
             // int reads fall back to 0 and 7.
             s.setInt("k", 3);
             s.setFloat("k", 2.0f);
         },
         "k", true, 0, 7, 2.0f, 2.0f},
        {"float replaced by int",
         [](PrefStore& s) {
             s.setFloat("k", 2.0f);
             s.setInt("k", 3);
         },
         "k", true, 3, 3, 0.0f, 0.5f},
        {"deleted",
         [](PrefStore& s) {
             s.setInt("k", 3);
             s.deleteKey("k");
         },
         "k", false, 0, 7, 0.0f, 0.5f},
        {"deleted then written again",
         [](PrefStore& s) {
             // All three calls are pending together at the flush. The delete must not win over the
             // later write, or the next run would lose the 5.
             s.setInt("k", 3);
             s.deleteKey("k");
             s.setInt("k", 5);
         },
         "k", true, 5, 5, 0.0f, 0.5f},
        {"written before delete-all",
         [](PrefStore& s) {
             s.setInt("k", 3);
             s.deleteAll();
         },
         "k", false, 0, 7, 0.0f, 0.5f},
        {"written after delete-all",
         [](PrefStore& s) {
             // Order matters within one flush: the delete-all covers what came before it and must
             // spare the write that follows.
             s.setInt("other", 3);
             s.deleteAll();
             s.setInt("k", 8);
         },
         "k", true, 8, 8, 0.0f, 0.5f},
        {"keys are exact, not case-folded", [](PrefStore& s) { s.setInt("LevelNo", 2); }, "levelno", false, 0, 7, 0.0f,
         0.5f},
        {"empty key", [](PrefStore& s) { s.setInt("", 6); }, "", true, 6, 6, 0.0f, 0.5f},
        {"key that looks like SQL", [](PrefStore& s) { s.setInt("x'); DROP TABLE prefs; --", 9); },
         "x'); DROP TABLE prefs; --", true, 9, 9, 0.0f, 0.5f},
        {"non-ASCII key", [](PrefStore& s) { s.setInt("niveau_sélectionné", 2); }, "niveau_sélectionné", true, 2, 2,
         0.0f, 0.5f},
        {"key with a NUL byte is not its prefix",
         [](PrefStore& s) {
             s.setInt(kNulKey, 1);
             // Written second on purpose: if keys were cut at the NUL, this would overwrite the 1
             // with 2 and the read of kNulKey would show it.
             s.setInt("a", 2);
         },
         kNulKey, true, 1, 1, 0.0f, 0.5f},
    };
}

void expectReads(const PrefStore& s, const ReadCase& c) {
    EXPECT_EQ(s.hasKey(c.key), c.present);
    EXPECT_EQ(s.getInt(c.key), c.plainInt);
    // The default of 7 separates a stored zero from a missing key: both give 0 in the plain read,
    // but here the first gives 0 and the second 7.
    EXPECT_EQ(s.getInt(c.key, 7), c.intOr7);
    EXPECT_TRUE(sameFloat(s.getFloat(c.key), c.plainFloat)) << s.getFloat(c.key);
    EXPECT_TRUE(sameFloat(s.getFloat(c.key, 0.5f), c.floatOrHalf)) << s.getFloat(c.key, 0.5f);
}

TEST_P(PrefStoreBackends, ReadsSeeWritesAtOnceAndAfterFlushAndNewRun) {
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        // All cases share one store, so each begins by wiping it. Flushing the wipe leaves nothing
        // pending, and the flush further down carries the case's own writes alone.
        store().deleteAll();
        store().flush();
        c.write(store());
        {
            SCOPED_TRACE("before flush");
            expectReads(store(), c);
        }
        store().flush();
        EXPECT_EQ(store().flushError(), "");
        // From here on the values can only come from what the flush persisted, so the same
        // expectations now test storage instead of pending writes.
        backend_->nextRun();
        {
            SCOPED_TRACE("next run");
            expectReads(store(), c);
        }
    }
}

TEST_P(PrefStoreBackends, UnflushedWritesDieWithTheRun) {
    store().setInt("levelseleted", 4);
    store().setInt("gone", 1);
    store().flush();
    // One pending change of each sort, an overwrite, a delete and a new key; the next run must
    // show none of them.
    store().setInt("levelseleted", 5);
    store().deleteKey("gone");
    store().setInt("new", 1);
    backend_->nextRun();
    EXPECT_EQ(store().getInt("levelseleted"), 4);
    EXPECT_EQ(store().getInt("gone"), 1);
    EXPECT_FALSE(store().hasKey("new"));

    store().deleteAll();
    backend_->nextRun();
    EXPECT_EQ(store().getInt("levelseleted"), 4) << "an unflushed delete-all must not reach the next run";
}

TEST_P(PrefStoreBackends, DeleteAllFlushedRemovesEarlierRuns) {
    store().setInt("a", 1);
    store().setFloat("b", 2.0f);
    store().flush();
    // Puts a and b into an earlier run, so the delete-all has to remove persisted values and not
    // just pending ones.
    backend_->nextRun();
    store().deleteAll();
    store().setInt("c", 3);
    store().flush();
    backend_->nextRun();
    EXPECT_EQ(store().values(), (std::map<std::string, PrefValue>{{"c", 3}}));
}

TEST_P(PrefStoreBackends, FlushCountCountsEveryFlushAcrossRuns) {
    EXPECT_EQ(store().flushCount(), 0);
    store().flush();  // nothing pending still counts: the game asked for it
    store().setInt("a", 1);
    store().flush();
    EXPECT_EQ(store().flushCount(), 2);
}

TEST_P(PrefStoreBackends, ValuesAreSortedByKey) {
    store().setInt("b", 1);
    store().setFloat("a", 0.5f);
    store().setInt("C", 2);
    // The order is by byte value, not alphabetical: 'C' is 67, 'a' 97 and 'b' 98, so upper case
    // comes first.
    std::vector<std::string> keys;
    for (const auto& [k, v] : store().values()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"C", "a", "b"}));
}

// The name generator goes by position, so the memory factory must stay first. A third factory
// would also be called "Sqlite", and GoogleTest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(, PrefStoreBackends,
                         ::testing::Values(BackendFactory([] { return std::make_unique<MemoryBackend>(); }),
                                           BackendFactory([] { return std::make_unique<SqliteBackend>(); })),
                         [](const auto& info) { return info.index == 0 ? "Memory" : "Sqlite"; });

TEST(MemoryPrefStore, RestartKeepingUnflushedActsAsAFlushAtQuit) {
    MemoryPrefStore s;
    s.setInt("levelseleted", 4);
    s.flush();
    s.setInt("levelseleted", 5);
    // Keeping the unflushed 5 commits it, which the restart(false) below confirms, but it does not
    // count as a flush: the count stays at 1.
    s.restart(true);
    EXPECT_EQ(s.getInt("levelseleted"), 5);
    s.restart(false);
    EXPECT_EQ(s.getInt("levelseleted"), 5) << "kept values count as committed for later runs";
    EXPECT_EQ(s.flushCount(), 1);
}

}  // namespace
}  // namespace rk
