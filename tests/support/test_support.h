// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvik {
class HitList;
}

/// What tests, fuzz targets and benchmarks share. No GoogleTest here: a
/// failure to set something up throws std::runtime_error with the store's
/// message, which GoogleTest reports as a failure and a fuzz target as a crash.
namespace torvik::test {

/// Dictionary rows (English, Chinese) as plain text, in store order.
using Rows = std::vector<std::pair<std::u16string, std::u16string>>;

/// A fresh folder under `parent` (the system's temporary folder by default),
/// removed with everything in it when the object goes. Movable, so that a
/// fixture may take one by value.
class TempDir {
  public:
    TempDir();
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder, with a trailing "/".
    const std::string& path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + std::string(name); }

  private:
    std::string m_path;
};

/// Writes a dictionary database at `path` (replacing any file there, creating
/// its folder) holding `rows` masked as the dictionary stores them, in this
/// order, in one transaction; with `indexed`, the search structures and the
/// suggestion index (without readings) are built in that transaction as an
/// import builds them.
void MakeDictionary(const std::string& path, const Rows& rows, bool indexed = false);

/// Makes an application folder: data/dict.mdb by MakeDictionary and an empty tmp/.
void MakeAppFolder(const std::string& folder, const Rows& rows, bool indexed = false);

/// Runs SQL on `database` as another SQLite program would: its triggers run,
/// views are allowed, the schema is trusted. Throws std::runtime_error with
/// SQLite's message when it fails.
void RunSql(const std::string& database, const std::string& sql);

/// The rows (en, cn) of `table` as stored, in store order.
Rows ReadRows(const std::string& database, std::string_view table);

/// Hit text k of a lookup, "searched:other" ("" past the count).
std::u16string HitText(const HitList& hits, std::size_t k);

/// The ranking's permutation as a vector: result[k] is the store index of the
/// hit ranked k (RankOrderInto for plain vectors).
std::vector<std::size_t> RankOrder(const std::vector<double>& scores);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
/// Writes `text` in code page 936, creating parent folders.
void WriteCp936(const std::string& path, std::u16string_view text);

}  // namespace torvik::test
