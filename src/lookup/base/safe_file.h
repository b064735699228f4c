// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "base/expected.h"

namespace torvik {

/// A short Chinese reason for a system error number ("磁盘已满", "没有权限", ...),
/// the system's own text for the rarer ones.
std::string DescribeErrno(int error);

/// What kind of file a mode describes, for refusals: "目录", "命名管道", ...
std::string_view FileKindName(mode_t mode);

/// Writes all of `bytes` to `fd`; the error holds the reason.
Expected<void> WriteAll(int fd, std::string_view bytes);

/// Creates a new file under a fresh random name `prefix` + suffix, exclusively:
/// never an existing file, never through a link (O_EXCL, O_NOFOLLOW). Returns
/// the descriptor and fills `path`. `mode` is subject to the umask.
Expected<int> CreateFreshFile(const std::string& prefix, mode_t mode, std::string& path);

/// Like CreateFreshFile, inside the open folder `folder`; `name` receives the
/// new file's name there.
Expected<int> CreateFreshFileAt(int folder, const std::string& prefix, mode_t mode,
                                std::string& name);

/// Opens the folder `path` (absolute, or from the working folder) for use by
/// descriptor, following no link at any of its components: each one is
/// opened inside the one before with O_NOFOLLOW | O_DIRECTORY. The error holds
/// the reason, naming the component that is a link.
Expected<int> OpenFolderNoLinks(const std::string& path);

/// Syncs the folder holding `path`, so that a rename in it survives a crash.
void SyncFolderOf(const std::string& path);

/// A file that replaces `target` whole: written under a fresh name beside it,
/// synced, then renamed over it. Readers see the old file or the new one; an
/// interrupted writer leaves a stray "<target>.partial-XXXXXXXX", never reused.
/// Errors carry only the reason; callers name the file.
class ReplacementFile {
  public:
    static Expected<ReplacementFile> Create(const std::string& target, mode_t mode = 0666);
    /// The file `name` inside the open folder `folder`: the temporary is made
    /// and renamed in that very folder, whatever its path names meanwhile.
    /// Takes its own copy of the descriptor.
    static Expected<ReplacementFile> CreateIn(int folder, const std::string& name,
                                              mode_t mode = 0666);

    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&&) = delete;
    /// Removes the temporary unless Commit succeeded.
    ~ReplacementFile();

    Expected<void> Write(std::string_view bytes);

    enum class Sync {
        kToDisk,  // the file and its folder reach the disk before Commit returns
        kNone,    // old or new for every reader, but a power cut may lose the new one
    };
    /// Syncs (unless told not to), closes and renames the file over the target.
    Expected<void> Commit(Sync sync = Sync::kToDisk);

  private:
    ReplacementFile(int fd, int folder, std::string target, std::string temporary)
        : m_fd(fd),
          m_folder(folder),
          m_target(std::move(target)),
          m_temporary(std::move(temporary)) {}
    void Discard();
    void CloseFolder();

    int m_fd = -1;
    int m_folder = -1;  // AT_FDCWD for paths, else owned
    std::string m_target;
    std::string m_temporary;
};

}  // namespace torvik
