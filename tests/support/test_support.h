#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace torvik::test {

/// A fresh folder under /tmp, removed with everything in it at scope exit.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder, with a trailing "/".
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

/// Makes an application folder's data/dict.mdb holding `rows` (plain English,
/// Chinese; masked on the way in) in this order, and an empty tmp/. With
/// `indexed`, the trigram search index is built as an import builds it.
void MakeAppFolder(const std::string& folder,
                   const std::vector<std::pair<std::u16string, std::u16string>>& rows,
                   bool indexed = false);

/// The ranking's permutation as a vector: result[k] is the store index of the
/// hit ranked k (RankOrderInto for plain vectors).
std::vector<std::size_t> RankOrder(const std::vector<double>& scores);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace torvik::test
