// The on-disk store. The file may be anything by the time we open it (a
// crashed write, a half-copied backup, a different program's database, or
// bytes picked by a fuzzer), so nothing is trusted until SQLite and our own
// checks have accepted it, and a rejected file is moved aside, never deleted:
// it holds the player's progress and may still be recoverable by hand.
//
// Durability: rollback journal (journal_mode=DELETE) with synchronous=FULL.
// A process killed at any moment leaves either the old file or the old file
// plus a hot journal, which SQLite rolls back at the next open; the store is
// one file at rest, so moving it aside is one rename plus its journal.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/core/printable.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/store_lock.h"

namespace rk {

namespace {

// Two games may find one new file at once: creating the table must succeed
// for both, whichever comes second, and never look like a foreign file.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)";
// Long enough for another process to finish creating or committing a store.
constexpr int kBusyTimeoutMs = 5000;
constexpr const char* kKindInt = "int";
constexpr const char* kKindFloat = "float";
// SQLite's own companion files; they belong to whichever database file they
// sit next to and must move with it.
constexpr const char* kSideSuffixes[] = {"-journal", "-wal", "-shm"};

std::string quoted(const std::string& text) {
    std::string out = "\"";
    out += printable(text);
    out += '"';
    return out;
}

std::string columnText(sqlite3_stmt* st, int col) {
    const unsigned char* p = sqlite3_column_text(st, col);
    if (!p) return {};
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, col)));
}

struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(st); }
};

// Runs one statement to completion, handing each row to `row`. Returns an
// SQLite result code (SQLITE_OK when every row was read).
int query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        if (row) row(s.st);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Errors that say something about this moment (locks, permissions, the disk)
// rather than about the file's content. Anything else while reading means
// the content is unusable ("not a database", "malformed", "unsupported file
// format", ...), and keeping such a file in place would cost the player every
// later run too.
bool isTransient(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

bool pathExists(const std::string& path) {
    struct stat st;
    // Anything but "no such file" counts as taken, so we never rename over it.
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
#ifndef __EMSCRIPTEN__  // the browser's file system has no renameat2; one page owns it
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
    // File systems without RENAME_NOREPLACE: check, then rename.
    if (pathExists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Renames PATH (and its journal files) to the first free PATH.corrupt-N.
bool moveAside(const std::string& path, std::string* target, std::string* error) {
    for (int n = 1; n <= 100000; ++n) {
        std::string to = path + ".corrupt-" + std::to_string(n);
        bool taken = pathExists(to);
        for (const char* suffix : kSideSuffixes) taken = taken || pathExists(to + suffix);
        if (taken) continue;
        if (!renameNoReplace(path, to)) {
            if (errno == EEXIST) continue;
            *error = std::strerror(errno);
            return false;
        }
        for (const char* suffix : kSideSuffixes) {
            if (pathExists(path + suffix)) std::rename((path + suffix).c_str(), (to + suffix).c_str());
        }
        *target = to;
        return true;
    }
    *error = "no free name to move it to";
    return false;
}

}  // namespace

struct SqlitePrefStore::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* remove = nullptr;
    ~Db() {
        sqlite3_finalize(put);
        sqlite3_finalize(remove);
        sqlite3_close_v2(handle);
    }
};

SqlitePrefStore::~SqlitePrefStore() = default;

void SqlitePrefStore::disconnect() { db_.reset(); }

// Opens path_ and loads it into values_. On Load::Ok `why` may hold a notice
// (a complete message); otherwise it says what is wrong with the file, to be
// completed by open().
SqlitePrefStore::Load SqlitePrefStore::connect(std::string* why) {
    why->clear();
    values_.clear();
    db_ = std::make_unique<Db>();
    // A store another game owns is only read: no journal of ours, no table
    // created, nothing rolled back or moved.
    const bool readOnly = heldElsewhere_;
    int rc = sqlite3_open_v2(path_.c_str(), &db_->handle,
                             readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3* db = db_->handle;
    auto failure = [&](const std::string& what, int code) {
        *why = what + " (" + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)) + ")";
        return isTransient(code) ? Load::Unavailable : Load::NotAStore;
    };
    if (rc != SQLITE_OK) {
        failure("cannot be opened", rc);
        return Load::Unavailable;  // nothing was read yet, so nothing is known about the content
    }

    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file is outside input: refuse anything it could make us run.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);

    // The first read is where SQLite looks at the file (and rolls back a
    // journal left by a killed run).
    struct Entry {
        std::string type, name, table;
    };
    std::vector<Entry> schema;
    rc = query(db, "SELECT type, name, tbl_name FROM sqlite_schema", [&](sqlite3_stmt* st) {
        schema.push_back({columnText(st, 0), columnText(st, 1), columnText(st, 2)});
    });
    if (rc != SQLITE_OK) {
        const char* what = isTransient(rc) ? "cannot be read" : (rc & 0xff) == SQLITE_CORRUPT ? "is damaged" : "is unreadable";
        return failure(what, rc);
    }

    const bool fresh = schema.empty();
    if (fresh && readOnly) return Load::Ok;  // the owner has not made its table yet
    if (!fresh) {
        bool haveTable = false;
        for (const Entry& e : schema) {
            if (e.type == "table" && e.name == "prefs") {
                haveTable = true;
            } else if (!(e.type == "index" && e.table == "prefs" && e.name.rfind("sqlite_autoindex_prefs_", 0) == 0)) {
                *why = "is not a preference store (it holds " + printable(e.type) + " " + quoted(e.name) + ")";
                return Load::NotAStore;
            }
        }
        if (!haveTable) {
            *why = "is not a preference store (it has no table \"prefs\")";
            return Load::NotAStore;
        }

        std::string verdict;
        rc = query(db, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* st) {
            if (verdict.empty()) verdict = columnText(st, 0);
        });
        if (rc != SQLITE_OK) return failure("is damaged", rc);
        const std::string banner = "*** in database main ***\n";
        if (verdict.rfind(banner, 0) == 0) verdict.erase(0, banner.size());
        if (verdict != "ok") {
            *why = "is damaged (" + printable(verdict) + ")";
            return Load::NotAStore;
        }

        std::vector<std::string> columns;
        int keyPk = 0, otherPk = 0;
        rc = query(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* st) {
            columns.push_back(columnText(st, 1));
            (columns.back() == "key" ? keyPk : otherPk) += sqlite3_column_int(st, 5) != 0;
        });
        if (rc != SQLITE_OK) return failure("cannot be read", rc);
        if (columns != std::vector<std::string>{"key", "kind", "value"} || keyPk != 1 || otherPk != 0) {
            std::string list;
            for (const std::string& c : columns) list += (list.empty() ? "" : ", ") + quoted(c);
            *why = "is not a preference store (table \"prefs\" has columns " + list + ")";
            return Load::NotAStore;
        }
    }

    if (!readOnly) {
        rc = query(db, "PRAGMA journal_mode=DELETE", nullptr);
        if (rc != SQLITE_OK) return failure("cannot be prepared for writing", rc);
        rc = query(db, "PRAGMA synchronous=FULL", nullptr);
        if (rc != SQLITE_OK) return failure("cannot be prepared for writing", rc);
    }
    if (fresh) {
        // Inside one write transaction, so a second creator waits for the
        // first and then finds the table there. Failing here says nothing
        // about the file's content (a full disk, a read-only folder).
        rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            *why = std::string("cannot be created (") + sqlite3_errmsg(db) + ")";
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Load::Unavailable;
        }
    }

    int badRows = 0;
    std::string firstBad;
    rc = query(db, "SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* st) {
        // Types first: reading a column as text converts it in place.
        bool ok = sqlite3_column_type(st, 0) == SQLITE_TEXT;
        int type = sqlite3_column_type(st, 2);
        std::string key = columnText(st, 0);
        std::string kind = columnText(st, 1);
        if (ok && kind == kKindInt && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
            ok = v >= INT_MIN && v <= INT_MAX;
            if (ok) values_[key] = static_cast<int>(v);
        } else if (ok && kind == kKindFloat && type == SQLITE_NULL) {
            values_[key] = NAN;  // SQLite keeps a NaN as NULL
        } else if (ok && kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            double v = sqlite3_column_double(st, 2);
            ok = !(std::isfinite(v) && std::fabs(v) > FLT_MAX);
            if (ok) values_[key] = static_cast<float>(v);
        } else {
            ok = false;
        }
        if (!ok && badRows++ == 0) firstBad = key;
    });
    if (rc != SQLITE_OK) {
        values_.clear();
        return failure(isTransient(rc) ? "cannot be read" : "is damaged", rc);
    }

    std::vector<std::string> notices;
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) {
        if (access(path_.c_str(), W_OK) == 0) {
            // Writable on disk, yet SQLite will not write it: its header
            // claims a file format newer than any we write.
            values_.clear();
            *why = "is not a preference store (its header asks for a newer file format)";
            return Load::NotAStore;
        }
        notices.push_back("is read-only; changes will not be saved");
    }
    if (badRows > 0) {
        notices.push_back("has key " + quoted(firstBad) +
                          (badRows > 1 ? " and " + std::to_string(badRows - 1) + " more keys" : "") +
                          " with no int or float value; ignored");
    }
    for (const std::string& n : notices) *why += (why->empty() ? "preference store " + quoted(path_) + " " : "; ") + n;
    return Load::Ok;
}

namespace {

std::string heldMessage(const std::string& path) {
    return "another running game holds the preference store " + quoted(path);
}

// A file this open made and could not turn into a store (a full disk) would
// otherwise stay behind as an empty file that looks like a store to nobody.
void removeIfEmptyAndOurs(const std::string& path, bool created) {
    struct stat st;
    if (created && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(path.c_str());
}

}  // namespace

std::string SqlitePrefStore::heldElsewhereNotice() const {
    if (!heldElsewhere_) return {};
    return heldMessage(path_) + "; progress made in this game is not saved";
}

bool SqlitePrefStore::takeLock() {
    lock_.reset();
    heldElsewhere_ = false;
    if (sharing_ != StoreSharing::LockFile) return false;
    StoreLock::Result taken = StoreLock::take(path_);
    heldElsewhere_ = taken.outcome == StoreLock::Outcome::HeldElsewhere;
    lock_ = std::move(taken.lock);
    return taken.created;
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::string& path, std::string* problem,
                                                       StoreSharing sharing) {
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore());
    store->path_ = path;
    store->sharing_ = sharing;
    const std::string name = "preference store " + quoted(path);
    const std::string memoryOnly = "preferences will last only this run";
    const std::string readsOnly = "; this game reads its progress and saves nothing";
    std::string why, message;

    bool created = store->takeLock();
    Load result = store->connect(&why);
    if (store->heldElsewhere_) {
        // Not ours to judge or move: the owner has it open and will report
        // anything wrong with it itself.
        message = heldMessage(path) + readsOnly;
        if (result != Load::Ok) {
            store->disconnect();
            store->values_.clear();
            message += "; its values could not be read (it " + why + ")";
        }
    } else if (result == Load::Ok) {
        message = why;
    } else {
        store->disconnect();
        store->values_.clear();
        if (result == Load::Unavailable) {
            message = name + " " + why + "; " + memoryOnly;
            store->lock_.reset();
            removeIfEmptyAndOurs(path, created);
        } else {
            std::string aside, error;
            if (!moveAside(path, &aside, &error)) {
                message = name + " " + why + "; could not move it aside (" + error + "), left it as it is; " + memoryOnly;
            } else {
                message = name + " " + why + "; moved it to " + quoted(aside) + " and started with no preferences";
                // The lock stayed on the moved file; the new one needs its own.
                created = store->takeLock();
                std::string again;
                Load second = store->connect(&again);
                if (store->heldElsewhere_) {
                    message += "; " + heldMessage(path) + " now" + readsOnly;
                    if (second != Load::Ok) {
                        store->disconnect();
                        store->values_.clear();
                    }
                } else if (second != Load::Ok) {
                    store->disconnect();
                    store->values_.clear();
                    store->lock_.reset();
                    removeIfEmptyAndOurs(path, created);
                    message += "; a new store " + again + ", so " + memoryOnly;
                }
            }
        }
    }
    if (problem) *problem = message;
    return store;
}

void SqlitePrefStore::commit(const std::map<std::string, PrefValue>& values,
                             const std::map<std::string, bool>& dirtyKeys) {
    if (heldElsewhere_) {
        flushError_ = heldMessage(path_) + "; progress made in this game was not saved";
        return;
    }
    if (!db_) {
        flushError_ = "preference store " + quoted(path_) + " is not open; changes were not saved";
        return;
    }
    sqlite3* db = db_->handle;
    auto failWith = [&](const std::string& reason) {
        flushError_ = "could not save preferences to " + quoted(path_) + ": " + reason;
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    };
    auto fail = [&] { failWith(sqlite3_errmsg(db)); };
    auto prepare = [&](sqlite3_stmt** st, const char* sql) {
        return *st || sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) == SQLITE_OK;
    };
    // Keys come from outside: always bound, never spliced into the text.
    if (!prepare(&db_->put, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)") ||
        !prepare(&db_->remove, "DELETE FROM prefs WHERE key = ?1"))
        return fail();

    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    if (clearedAll_ && sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    for (const auto& [key, present] : dirtyKeys) {
        sqlite3_stmt* st = present ? db_->put : db_->remove;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (key.size() > static_cast<size_t>(INT_MAX)) return failWith("a key is too long");
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (present) {
            const PrefValue& v = values.at(key);
            if (const int* i = std::get_if<int>(&v)) {
                sqlite3_bind_text(st, 2, kKindInt, -1, SQLITE_STATIC);
                sqlite3_bind_int(st, 3, *i);
            } else {
                sqlite3_bind_text(st, 2, kKindFloat, -1, SQLITE_STATIC);
                sqlite3_bind_double(st, 3, static_cast<double>(std::get<float>(v)));
            }
        }
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::string reason = sqlite3_errmsg(db);
            sqlite3_reset(st);
            return failWith(reason);
        }
        sqlite3_reset(st);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
}

}  // namespace rk
