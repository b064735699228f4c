#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvik::test {

/// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(std::string_view name) const { return (m_path / name).string(); }

  private:
    std::filesystem::path m_path;
};

/// Writes `text` in code page 936 (creating parent folders).
void WriteCp936(const std::string& path, std::u16string_view text);
std::string ReadBytes(const std::string& path);
/// The rows (en, cn) of `table`, in store order.
std::vector<std::pair<std::u16string, std::u16string>> Rows(const std::string& database,
                                                            std::string_view table);

}  // namespace torvik::test
