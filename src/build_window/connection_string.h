#pragma once

#include <string>
#include <string_view>

#include "base/expected.h"

namespace torvik {

/// The provider part of the build window's connection strings; the database
/// files are SQLite databases that keep the names they had under the old
/// provider.
inline constexpr std::string_view kProvider = "provider=Microsoft.Jet.oledb.4.0;";

/// "provider=Microsoft.Jet.oledb.4.0;data source=" + path.
std::string ConnectionString(std::string_view path);

/// The path inside a connection string, or an error when the string names
/// another provider or has no "data source=".
Expected<std::string> DataSourceOf(std::string_view connectionString);

}  // namespace torvik
