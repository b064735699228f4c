// SPDX-License-Identifier: GPL-3.0-or-later
#include "userdata/history.h"

#include <algorithm>

#include "base/app_folder.h"
#include "base/text.h"
#include "userdata/text_file.h"

namespace torvik {

std::string History::PathIn(std::string_view folder) {
    return WithTrailingSeparator(folder) + "history.txt";
}

Expected<History> History::Load(const std::string& path) {
    auto lines = ReadTextLines(path, "查询历史", kMaxFileBytes);
    if (!lines) return lines.error();
    History history;
    // Oldest first, so that each add keeps the newer copy of a repeat.
    for (auto line = lines->rbegin(); line != lines->rend(); ++line) history.add(*line);
    if (history.m_terms.size() > kLimit) history.m_terms.resize(kLimit);
    return history;
}

bool History::add(std::string_view term) {
    term = TrimSpaces(term);
    if (term.empty() || term.size() > kMaxTermBytes) return false;
    const std::string line = OneLine(term);
    if (!IsPlainText(line, false)) return false;
    if (!m_terms.empty() && m_terms.front() == line) return false;
    std::erase(m_terms, line);
    m_terms.insert(m_terms.begin(), line);
    if (m_terms.size() > kLimit) m_terms.pop_back();
    return true;
}

std::string History::render() const {
    std::string bytes;
    for (const std::string& term : m_terms) bytes += term + '\n';
    return bytes;
}

Expected<void> History::save(const std::string& path) const {
    return WriteWholeFile(path, render());
}

}  // namespace torvik
