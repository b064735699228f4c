// SPDX-License-Identifier: GPL-3.0-or-later
// The word-list reader on any bytes, read twice: whole from a file, and in
// fuzzer-chosen pieces through a socket (each read returns one piece, so line
// ends fall across reads). Both readings must agree with each other and with
// a plain reference of the rules: CR, LF and CR LF each end a line, blank
// lines are skipped, every other line is decoded and cut at "&&".
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "codepage/cp936.h"
#include "codepage/utf8.h"
#include "require.h"
#include "wordlist/word_list.h"

using namespace torvik;

namespace {

struct Reading {
    std::vector<WordListEntry> entries;
    std::size_t skipped = 0;
    std::u16string lastLine;
    std::optional<std::string> error;

    bool operator==(const Reading& other) const {
        if (entries.size() != other.entries.size()) return false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].english != other.entries[i].english ||
                entries[i].chinese != other.entries[i].chinese) {
                return false;
            }
        }
        return skipped == other.skipped && lastLine == other.lastLine && error == other.error;
    }
};

Reading ReadAll(WordListReader reader) {
    Reading reading;
    for (;;) {
        auto next = reader.Next();
        if (!next) {
            reading.error = next.error().message;
            break;
        }
        if (!*next) break;
        reading.entries.push_back(std::move(**next));
        reading.lastLine = reader.lastLine();
    }
    reading.skipped = reader.linesSkipped();
    return reading;
}

std::vector<std::string_view> ReferenceLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.push_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

std::optional<std::u16string> ReferenceDecode(std::string_view line, bool first,
                                              WordListEncoding encoding) {
    if (encoding == WordListEncoding::Utf8) {
        if (first && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        return utf8::Decode(line);
    }
    auto text = cp936::Decode(line);
    if (!text) return std::nullopt;
    return *text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto encoding = static_cast<WordListEncoding>(data[0] % 3);
    std::uint32_t seed = data[1] * 2654435761u + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    const int file = ::memfd_create("list", MFD_CLOEXEC);
    Require(file >= 0, "memfd_create failed");
    Require(::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
            "write to memfd failed");
    ::lseek(file, 0, SEEK_SET);
    const Reading whole = ReadAll(WordListReader::FromDescriptor(file, "list", encoding));

    int pair[2];
    Require(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) == 0, "socketpair failed");
    int buffer = 4 << 20;
    ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    std::size_t at = 0;
    for (int piece = 0; at < bytes.size(); ++piece) {
        seed = seed * 1103515245u + 12345u;
        std::size_t length = piece == 63 ? bytes.size() - at : 1 + (seed >> 16) % 67;
        length = std::min({length, bytes.size() - at, std::size_t{4096}});
        Require(::write(pair[0], bytes.data() + at, length) == static_cast<ssize_t>(length),
                "socket write failed");
        at += length;
    }
    ::close(pair[0]);
    const Reading pieces = ReadAll(WordListReader::FromDescriptor(pair[1], "list", encoding));
    Require(whole == pieces, "reading whole and in pieces differ");

    if (whole.error) return 0;
    const auto lines = ReferenceLines(bytes);
    std::size_t entry = 0, blank = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Require(lines[i].size() <= kMaxLineBytes, "an overlong line was accepted");
        const auto text = ReferenceDecode(lines[i], i == 0, encoding);
        Require(text.has_value(), "a line the code page cannot decode was accepted");
        if (TrimSpaces(*text).empty()) {
            ++blank;
            continue;
        }
        const auto expected = SplitEntry(*text);
        Require(expected.has_value(), "a line without && was accepted");
        Require(entry < whole.entries.size(), "fewer entries than lines");
        Require(whole.entries[entry].english == expected->english &&
                    whole.entries[entry].chinese == expected->chinese,
                "an entry differs from its line");
        ++entry;
    }
    Require(entry == whole.entries.size(), "more entries than lines");
    Require(blank == whole.skipped, "blank lines miscounted");
    return 0;
}
