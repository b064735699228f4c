// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "store/store.h"

namespace torvik {

/// A writer's private copy of a database file, made beside it under a fresh
/// name and moved over it whole once complete and synced. Readers meanwhile
/// read the old file, which is never written in place; a writer killed at any
/// moment leaves the old file as it was plus a stray copy, which the next
/// writer removes. Writers of the same file exclude each other.
class DatabaseCopy {
public:
    /// Copies the database at `path` (following a link to the file it names),
    /// which must hold `table` with the columns en and cn. Errors name the file:
    /// missing, no permission, locked by another writer, not a dictionary.
    static Expected<DatabaseCopy> Begin(const std::string& path, std::string_view table);

    DatabaseCopy(DatabaseCopy&& other) noexcept;
    DatabaseCopy& operator=(DatabaseCopy&&) = delete;
    /// Removes the copy unless Commit succeeded.
    ~DatabaseCopy();

    /// The open copy (no journal: on failure the copy is thrown away).
    Connection& connection() { return *m_copy; }

    /// Closes and syncs the copy, gives it the original's permissions and
    /// renames it over the original.
    Expected<void> Commit();

private:
    DatabaseCopy() = default;
    void Discard();

    std::string m_path;
    std::string m_temporary;
    int m_lockFd = -1;  // the original, locked against other writers
    int m_copyFd = -1;  // the copy, locked so that it is not taken for a stray one
    struct stat m_original {};
    std::optional<Connection> m_copy;
};

}  // namespace torvik
