// The on-disk store against files it did not write, and against failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "platform/prefs/pref_store.h"
#include "support/temp_dir.h"

namespace rk {
namespace {

using ::testing::HasSubstr;

// The standard fixes the output of mt19937 for a given seed, so the same seed gives the same bytes
// on every run and platform, and a failing case can be repeated.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(gen() & 0xff);
    return out;
}

// Works through a connection of its own, outside the store. sqlite3_open creates a missing file,
// which is how the foreign databases below come into being. A failed ASSERT leaves only this
// helper; the calling test goes on.
void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Writes a real store with enough rows to span many pages.
void writeBigStore(const std::string& path) {
    std::string problem;
    auto s = SqlitePrefStore::open(path, &problem);
    // The fixed part of each key is 33 characters, so the keys alone take over 66,000 bytes. That
    // leaves plenty beyond the 12,288 bytes that the overwritten-page case needs.
    for (int i = 0; i < 2000; ++i) s->setInt("some rather long key name number " + std::to_string(i), i);
    s->flush();
    ASSERT_EQ(s->flushError(), "");
}

// `make` must leave a non-empty file at `path` and have closed it, since the test reads the bytes
// straight afterwards.
struct ForeignFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

std::vector<ForeignFile> foreignFiles() {
    return {
        {"random bytes", [](const std::string& p) { test::writeFile(p, randomBytes(8192, 1)); }},
        {"a text file", [](const std::string& p) { test::writeFile(p, "levelseleted=4\n"); }},
        {"SQLite header then garbage",
         [](const std::string& p) { test::writeFile(p, std::string("SQLite format 3\0", 16) + randomBytes(8176, 2)); }},
        {"store truncated to half",
         [](const std::string& p) {
             writeBigStore(p);
             std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
         }},
        {"store truncated inside its first page",
         [](const std::string& p) {
             writeBigStore(p);
             // Keeps SQLite's 100-byte header but not the whole first page, so the file still
             // looks like a database at its very start.
             std::filesystem::resize_file(p, 1000);
         }},
        {"store with a page overwritten",
         [](const std::string& p) {
             writeBigStore(p);
             std::string bytes = test::readFile(p);
             std::string junk = randomBytes(4096, 3);
             // Replaces bytes 8192 to 12287 with as many others, so the file size, the header and
             // the start of the file are unchanged. Only a look deeper into the file can find the
             // damage.
             bytes.replace(8192, junk.size(), junk);
             test::writeFile(p, bytes);
         }},
        {"store whose header wants a newer reader",
         [](const std::string& p) {
             writeBigStore(p);
             std::string bytes = test::readFile(p);
             // Byte 19 of the SQLite header is the read version. Values above 2 tell the library
             // that it cannot read the file.
             bytes[19] = 3;
             test::writeFile(p, bytes);
         }},
        {"store whose header wants a newer writer",
         [](const std::string& p) {
             writeBigStore(p);
             std::string bytes = test::readFile(p);
             // Byte 18 is the write version; too high a value still allows reading. The store must
             // nevertheless set such a file aside, unlike one that is read-only by its
             // permissions.
             bytes[18] = 3;
             test::writeFile(p, bytes);
         }},
        {"another program's database", [](const std::string& p) { runSql(p, "CREATE TABLE scores (a, b)"); }},
        {"prefs table of another shape",
         [](const std::string& p) { runSql(p, "CREATE TABLE prefs (key TEXT, value INTEGER)"); }},
        {"prefs table plus a trigger",
         [](const std::string& p) {
             // The prefs table has the key, kind and value columns, but the trigger would make
             // every insert write to another table as well, so the file must count as foreign.
             runSql(p,
                    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
                    "CREATE TABLE log (x);"
                    "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN INSERT INTO log VALUES (1); END;");
         }},
        {"prefs is a view", [](const std::string& p) { runSql(p, "CREATE VIEW prefs AS SELECT 1 AS key, 2 AS kind, 3 AS value"); }},
    };
}

TEST(SqlitePrefStore, ForeignOrDamagedFileIsReportedMovedAsideAndReplaced) {
    for (const ForeignFile& f : foreignFiles()) {
        SCOPED_TRACE(f.name);
        // A new directory per case means that no earlier copy exists, so the moved file is always
        // number 1.
        test::TempDir dir;
        const std::string path = dir.file("prefs.db");
        f.make(path);
        // Taken before open(), which moves the file. The check that it is not empty matters
        // because an empty file counts as a fresh store and would not be moved.
        const std::string original = test::readFile(path);
        ASSERT_FALSE(original.empty());

        std::string problem;
        auto s = SqlitePrefStore::open(path, &problem);
        EXPECT_THAT(problem, HasSubstr("\"" + path + "\""));
        EXPECT_THAT(problem, HasSubstr("moved it to \"" + path + ".corrupt-1\""));
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        EXPECT_TRUE(s->values().empty());
        EXPECT_TRUE(s->persistent());
        EXPECT_EQ(test::readFile(path + ".corrupt-1"), original) << "the player's file must be kept as it was";

        // The replacement has to be a working store, so a value is written, flushed and read back
        // through a second open.
        s->setInt("levelseleted", 3);
        s->flush();
        EXPECT_EQ(s->flushError(), "");
        s.reset();
        // `problem` still holds the first message here, so the check that follows also proves that
        // a clean open empties it.
        s = SqlitePrefStore::open(path, &problem);
        EXPECT_EQ(problem, "");
        EXPECT_EQ(s->getInt("levelseleted"), 3);
    }
}

TEST(SqlitePrefStore, EmptyFileIsAFreshStore) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    test::writeFile(path, "");
    std::string problem = "unset";
    auto s = SqlitePrefStore::open(path, &problem);
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

TEST(SqlitePrefStore, MovingAsideNeverOverwritesAnEarlierCopy) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    test::writeFile(path + ".corrupt-1", "first");
    // Number 2 has only a journal, yet it is taken: a database moved to that name would sit beside
    // a journal that is not its own. Number 3 is the first free one.
    test::writeFile(path + ".corrupt-2-journal", "someone's journal");
    test::writeFile(path, "second");
    std::string problem;
    auto s = SqlitePrefStore::open(path, &problem);
    EXPECT_THAT(problem, HasSubstr(".corrupt-3"));
    EXPECT_EQ(test::readFile(path + ".corrupt-1"), "first");
    EXPECT_EQ(test::readFile(path + ".corrupt-3"), "second");
}

TEST(SqlitePrefStore, StaleJournalNextToADamagedFileDoesNotReachTheNewStore) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    test::writeFile(path, randomBytes(4096, 4));
    // SQLite looks for a journal by the database's name, so one left here could be rolled back
    // into the new prefs.db.
    test::writeFile(path + "-journal", randomBytes(4096, 5));
    std::string problem;
    auto s = SqlitePrefStore::open(path, &problem);
    EXPECT_FALSE(problem.empty());
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    s->setInt("levelseleted", 2);
    s->flush();
    s.reset();
    s = SqlitePrefStore::open(path, &problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(s->values(), (std::map<std::string, PrefValue>{{"levelseleted", 2}}));
}

TEST(SqlitePrefStore, RowsWithoutAUsableValueAreSkippedWithOneMessage) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        std::string problem;
        auto s = SqlitePrefStore::open(path, &problem);
        s->setInt("good", 1);
        // SQLite turns a bound NaN into NULL, so this checks that a stored NaN comes back as NaN
        // and is not counted among the unusable rows.
        s->setFloat("nan", NAN);
        s->flush();
    }
    // Seven unusable rows: text for an int, 5000000000 above INT_MAX, an unknown kind, a NULL int,
    // 1e300 beyond the float range, a blob key, and another unknown kind under a key with a line
    // break. The message names the first and counts 6 more.
    runSql(path,
           "INSERT INTO prefs VALUES ('text', 'int', 'abc'), ('huge', 'int', 5000000000),"
           " ('kind', 'double', 1.0), ('null int', 'int', NULL), ('too big', 'float', 1e300),"
           " (x'0102', 'int', 1), ('li\nne', 'bool', 1)");
    std::string problem;
    auto s = SqlitePrefStore::open(path, &problem);
    EXPECT_THAT(problem, HasSubstr("\"" + path + "\""));
    EXPECT_THAT(problem, HasSubstr("has key \"text\" and 6 more keys with no int or float value; ignored"));
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    EXPECT_EQ(s->getInt("good"), 1);
    EXPECT_TRUE(std::isnan(s->getFloat("nan", 0.0f)));
    EXPECT_EQ(s->values().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1")) << "one bad row does not cost the player the rest";
}

TEST(SqlitePrefStore, UnusablePathRunsInMemoryAndEveryFlushSaysSo) {
    test::TempDir dir;
    // Two ways to be unusable: the parent folder does not exist, and the path is itself a folder.
    for (std::string path : {dir.file("no such folder/prefs.db"), dir.path()}) {
        SCOPED_TRACE(path);
        std::string problem;
        auto s = SqlitePrefStore::open(path, &problem);
        EXPECT_THAT(problem, HasSubstr("\"" + path + "\""));
        EXPECT_FALSE(s->persistent());
        std::vector<std::string> told;
        // Attached after open(), so the one message counted below comes from the flush and not
        // from opening.
        s->problemSink = [&](const std::string& m) { told.push_back(m); };
        s->setInt("levelseleted", 2);
        s->flush();
        EXPECT_EQ(s->getInt("levelseleted"), 2);
        EXPECT_NE(s->flushError(), "");
        EXPECT_EQ(told.size(), 1u);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.path())) << "a folder is never moved aside";
}

TEST(SqlitePrefStore, FailedFlushChangesNothingOnDiskAndIsRetried) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    std::string problem;
    auto s = SqlitePrefStore::open(path, &problem);
    s->setInt("a", 1);
    s->setInt("b", 2);
    s->setInt("c", 3);
    s->flush();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The exclusive lock of a second connection keeps the store from committing, which makes the
    // flush fail without damaging the file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->setInt("a", 10);
    s->setFloat("b", 20.0f);
    s->deleteKey("c");
    s->flush();
    EXPECT_NE(s->flushError(), "");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    {
        // A second store reads the file while `s` still holds its changes. Finding all three old
        // values shows that no part of the failed flush was written.
        auto onDisk = SqlitePrefStore::open(path, &problem);
        EXPECT_EQ(onDisk->values(), (std::map<std::string, PrefValue>{{"a", 1}, {"b", 2}, {"c", 3}}));
    }

    // This flush must carry the earlier changes along with d: a becomes 10, b turns into a float
    // and c disappears.
    s->setInt("d", 4);
    s->flush();
    EXPECT_EQ(s->flushError(), "");
    s.reset();
    s = SqlitePrefStore::open(path, &problem);
    EXPECT_EQ(s->values(), (std::map<std::string, PrefValue>{{"a", 10}, {"b", 20.0f}, {"d", 4}}));
}

// The browser build writes its storage back from afterCommit: it must follow
// every flush that reached the file, including a retry, and never one that
// failed (that would report unsaved progress as saved).
TEST(SqlitePrefStore, AfterCommitFollowsOnlyFlushesThatCommitted) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    std::string problem;
    auto s = SqlitePrefStore::open(path, &problem);
    int commits = 0;
    s->afterCommit = [&] { ++commits; };
    s->setInt("level_completed", 2);
    s->flush();
    EXPECT_EQ(commits, 1);
    s->flush();
    EXPECT_EQ(commits, 1) << "nothing was pending";

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->setInt("level_completed", 3);
    s->flush();
    EXPECT_NE(s->flushError(), "");
    EXPECT_EQ(commits, 1) << "a failed flush is not followed";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    s->flush();
    EXPECT_EQ(s->flushError(), "");
    EXPECT_EQ(commits, 2) << "the retry that committed is";
}

TEST(SqlitePrefStore, ReadOnlyFileKeepsItsValuesAndSaysChangesAreNotSaved) {
    // Permission bits do not stop root, so the flush would succeed and the test would fail for no
    // good reason.
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        std::string problem;
        auto s = SqlitePrefStore::open(path, &problem);
        s->setInt("level_completed", 5);
        s->flush();
    }
    chmod(path.c_str(), 0444);
    std::string problem;
    auto s = SqlitePrefStore::open(path, &problem);
    EXPECT_THAT(problem, HasSubstr("read-only"));
    EXPECT_EQ(s->getInt("level_completed"), 5);
    s->setInt("level_completed", 6);
    s->flush();
    EXPECT_NE(s->flushError(), "");
}

TEST(PrefPaths, FollowXdgDataHomeElseHome) {
    test::TempDir dir;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate what getenv returned. Afterwards the old pointers serve
    // only to tell whether each variable was set.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", (dir.path() + "/xdg").c_str(), 1);
    EXPECT_EQ(defaultPrefsPath(), dir.path() + "/xdg/rockyard/prefs.db");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/xdg/rockyard"));

    setenv("HOME", (dir.path() + "/home").c_str(), 1);
    // The XDG rules accept absolute paths only, so an empty or relative value must fall back to
    // HOME as if it were unset.
    for (const char* ignored : {"", "relative/dir"}) {
        setenv("XDG_DATA_HOME", ignored, 1);
        EXPECT_EQ(defaultPrefsPath(), dir.path() + "/home/.local/share/rockyard/prefs.db");
    }
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(dataDirectory(), dir.path() + "/home/.local/share/rockyard");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/home/.local/share/rockyard"));

    // Needs no else branch, unlike HOME below, because XDG_DATA_HOME is already unset at this
    // point. The checks above use EXPECT, as a failed ASSERT would return before this restore.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) {
        setenv("HOME", savedHome.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

}  // namespace
}  // namespace rk
