// SPDX-License-Identifier: GPL-3.0-or-later
#include "outside_lookup.h"

#include <QTimer>

#include "form1.h"

namespace torvik::ui {

std::string AnswerLookupRequest(Form1& window, const instance::LookupRequest& request,
                                const MessageBoxFn& messageBox, const DesktopTextReader& readText) {
    using Source = instance::LookupRequest::Source;
    window.bringToFront();
    QString term;
    if (request.source == Source::Term) {
        term = QString::fromStdString(request.term);
    } else if (request.source == Source::Selection || request.source == Source::Clipboard) {
        const bool selection = request.source == Source::Selection;
        auto text = readText(selection ? DesktopText::Selection : DesktopText::Clipboard);
        std::string refusal;
        if (!text) {
            refusal = text.error().message;
        } else if ((term = TermFromSelectedText(*text)).isEmpty()) {
            refusal = selection ? "没有选中的文字：请先在文档中选中要查询的词"
                                : "剪贴板中没有文字：请先复制要查询的词";
        }
        if (!refusal.empty()) {
            QTimer::singleShot(
                0, &window, [messageBox, refusal] { messageBox(QString::fromStdString(refusal)); });
            return refusal;
        }
    } else {
        return {};
    }
    // After the answer: a message box the lookup may show (a missing
    // dictionary) must not keep the starting process waiting.
    QTimer::singleShot(0, &window, [&window, term] { window.lookUpTerm(term); });
    return {};
}

}  // namespace torvik::ui
