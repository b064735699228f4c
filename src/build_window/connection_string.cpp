/*
 * Builds and parses connection strings of one fixed form: the provider prefix, then "data
 * source=", then a path.
 */
#include "connection_string.h"

#include <algorithm>
#include <cctype>

namespace torvik {
namespace {

constexpr std::string_view kDataSource = "data source=";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

std::string ConnectionString(std::string_view path) {
    return std::string(kProvider) + std::string(kDataSource) + std::string(path);
}

// Both prefixes match in any case, and the path keeps its own case:
// "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=d:\dict.mdb" gives "d:\dict.mdb". A space before
// "data source=" or an empty path is an error.
Expected<std::string> DataSourceOf(std::string_view connectionString) {
    if (!StartsWithNoCase(connectionString, kProvider)) {
        return Error{"不支持的数据提供程序：" + std::string(connectionString)};
    }
    const std::string_view rest = connectionString.substr(kProvider.size());
    if (!StartsWithNoCase(rest, kDataSource) || rest.size() == kDataSource.size()) {
        return Error{"连接字符串缺少数据源：" + std::string(connectionString)};
    }
    return std::string(rest.substr(kDataSource.size()));
}

}  // namespace torvik
