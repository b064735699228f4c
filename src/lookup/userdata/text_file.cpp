// SPDX-License-Identifier: GPL-3.0-or-later
#include "userdata/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/safe_file.h"
#include "codepage/utf8.h"

namespace torvik {

bool IsPlainText(std::string_view text, bool tabs) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = utf8::Next(text, i);
        if (!c) return false;
        if ((*c < 0x20 && !(tabs && *c == u'\t')) || *c == 0x7F) return false;
    }
    return true;
}

Expected<std::vector<std::string>> ReadTextLines(const std::string& path, std::string_view what,
                                                 std::size_t maxBytes) {
    const auto failed = [&](const std::string& reason) {
        return Error{"无法读取" + std::string(what) + "：" + path + "（" + reason + "）"};
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return std::vector<std::string>{};
        return failed(DescribeErrno(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        return failed(info.st_mode ? std::string("是") + std::string(FileKindName(info.st_mode))
                                   : DescribeErrno(error));
    }
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return failed("文件过大，超过 " + std::to_string(maxBytes / 1024) + " KiB");
    }
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return failed(DescribeErrno(error));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes) {
            ::close(fd);
            return failed("文件过大，超过 " + std::to_string(maxBytes / 1024) + " KiB");
        }
    }
    ::close(fd);
    std::vector<std::string> lines;
    std::size_t number = 0;
    for (std::size_t begin = 0; begin < bytes.size();) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        if (!IsPlainText(line, true))
            return Error{std::string(what) + "文件第 " + std::to_string(number) +
                         " 行不是 UTF-8 文字（或含有控制字符）：" + path};
        lines.emplace_back(line);
        begin = end + 1;
    }
    return lines;
}

Expected<void> WriteWholeFile(const std::string& path, std::string_view bytes, mode_t mode) {
    const auto failed = [&path](const Error& error) {
        return Error{"无法写入 " + path + "（" + error.message + "）"};
    };
    auto file = ReplacementFile::Create(path, mode);
    if (!file) return failed(file.error());
    if (auto written = file->Write(bytes); !written) return failed(written.error());
    if (auto committed = file->Commit(); !committed) return failed(committed.error());
    return {};
}

}  // namespace torvik
