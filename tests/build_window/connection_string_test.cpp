/*
 * Checks that ConnectionString builds a Jet provider string around a path and that DataSourceOf
 * takes the path back out, refusing other providers or a missing data source.
 */
#include "connection_string.h"

#include <gtest/gtest.h>

namespace torvik {
namespace {

TEST(ConnectionString, NamesTheDataSource) {
    EXPECT_EQ(ConnectionString("/a/dict.mdb"), "provider=Microsoft.Jet.oledb.4.0;data source=/a/dict.mdb");
    EXPECT_EQ(*DataSourceOf("provider=Microsoft.Jet.oledb.4.0;data source=/a/b.mdb"), "/a/b.mdb");
    auto other = DataSourceOf("provider=SQLOLEDB;data source=/a/b.mdb");
    ASSERT_FALSE(other);
    // The refusal's message must name the provider it did not accept.
    EXPECT_NE(other.error().message.find("SQLOLEDB"), std::string::npos);
    EXPECT_FALSE(DataSourceOf("provider=Microsoft.Jet.oledb.4.0;"));
}

}  // namespace
}  // namespace torvik
