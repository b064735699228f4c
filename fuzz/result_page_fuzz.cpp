// SPDX-License-Identifier: GPL-3.0-or-later
// The result page for any hit texts: the templates around exactly three
// lines per hit, and each hit's line, decoded, is the hit with ">" shown as
// "二" and nothing of it left as markup: no "<", every "&" an escape, no line
// end inside.
#include <cstdint>
#include <string>
#include <vector>

#include "codepage/cp936.h"
#include "codepage/utf8.h"
#include "page/result_page.h"
#include "query/lookup.h"
#include "require.h"
#include "test_support.h"

using namespace torvik;

namespace {

std::string Encoded(std::u16string_view text) { return cp936::Encode(text, true).value(); }

// The hit a written line stands for: escapes undone, "<br>" gone.
std::u16string Unescape(std::u16string_view line) {
    Require(line.size() >= 4 && line.substr(line.size() - 4) == u"<br>", "a hit line lacks <br>");
    line.remove_suffix(4);
    std::u16string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        Require(c != u'<' && c != u'\r' && c != u'\n', "markup or a line end left in a hit");
        if (c != u'&') {
            out += c;
            continue;
        }
        const std::size_t semicolon = line.find(u';', i);
        Require(semicolon != std::u16string_view::npos, "an unescaped & in a hit");
        const std::u16string_view entity = line.substr(i + 1, semicolon - i - 1);
        if (entity == u"lt") {
            out += u'<';
        } else if (entity == u"amp") {
            out += u'&';
        } else {
            Require(entity.size() >= 2 && entity[0] == u'#', "an unescaped & in a hit");
            char32_t cp = 0;
            for (char16_t d : entity.substr(1)) {
                Require(d >= u'0' && d <= u'9' && cp < 0x110000, "a bad character reference");
                cp = cp * 10 + (d - u'0');
            }
            utf8::AppendUtf16(out, cp);
        }
        i = semicolon;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Hits are UTF-16 units from byte pairs; the unit 0xFFFF separates them.
    std::vector<std::u16string> texts(1);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit == 0xFFFF) {
            texts.emplace_back();
        } else {
            texts.back() += unit;
        }
    }
    if (size < 2) texts.clear();
    // A filled slot is never empty: every hit text holds its ":".
    for (auto& text : texts) text += u':';
    std::vector<double> scores(texts.size(), 1.0);
    const HitList hits = HitList::FromStoreOrder(texts, scores);

    const std::string page = RenderResultPage(hits, HeadTemplate(), TailTemplate(), LinkSnippet());
    std::string head = Encoded(HeadTemplate()) + "\r\n";
    if (hits.empty()) {
        head = Encoded(kNotFoundNotice) + "\r\n" + Encoded(LinkSnippet()) + "\r\n" + head;
    }
    const std::string tail = Encoded(TailTemplate()) + "\r\n";
    Require(page.size() >= head.size() + tail.size() && page.compare(0, head.size(), head) == 0 &&
                page.compare(page.size() - tail.size(), tail.size(), tail) == 0,
            "the templates are not around the hits");

    const std::string_view middle =
        std::string_view(page).substr(head.size(), page.size() - head.size() - tail.size());
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < middle.size();) {
        const std::size_t end = middle.find("\r\n", start);
        Require(end != std::string_view::npos, "a hit line without its line end");
        lines.push_back(middle.substr(start, end - start));
        start = end + 2;
    }
    Require(lines.size() == 3 * hits.count(), "not three lines per hit");
    for (std::size_t k = 0; k < hits.count(); ++k) {
        Require(lines[3 * k] == "<li>" && lines[3 * k + 2] == "</li>", "a hit is not in <li>");
        const auto decoded = cp936::Decode(lines[3 * k + 1]);
        Require(decoded.hasValue(), "a hit line is not code page 936");
        std::u16string expected;
        const std::u16string hit = test::HitText(hits, k);
        for (std::size_t i = 0; i < hit.size(); ++i) {
            const char16_t c = hit[i];
            const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < hit.size() &&
                              hit[i + 1] >= 0xDC00 && hit[i + 1] <= 0xDFFF;
            if (pair) {
                expected += hit.substr(i++, 2);
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                expected += u'\uFFFD';  // a lone half is no character
            } else {
                expected += c == u'>' ? u'二' : c;
            }
        }
        Require(Unescape(*decoded) == expected, "a hit line does not read back as its hit");
    }
    return 0;
}
