// SPDX-License-Identifier: GPL-3.0-or-later
#include "online_addresses.h"

#include <QUrl>

#include "base/text.h"

namespace torvik::ui {

namespace {

QString Encoded(const QString& keyword) {
    return QString::fromLatin1(QUrl::toPercentEncoding(keyword));
}

}  // namespace

QString TrimmedOfSpaces(const QString& text) {
    const std::u16string utf16 = text.toStdU16String();
    const std::u16string_view trimmed = TrimSpaces(utf16);
    return QString::fromUtf16(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
}

QString IcibaAddress(const QString& keyword) {
    return QString::fromLatin1(hosts::kIciba) +
           QStringLiteral("/index.php?module=widget&act=index&uid=") +
           QString::fromLatin1(hosts::kIcibaAccount) + QStringLiteral("&sid=0&s=") +
           Encoded(TrimmedOfSpaces(keyword));
}

QString GoogleTranslateAddress() {
    return QString::fromLatin1(hosts::kGoogleTranslate) + QStringLiteral("/translate_t");
}

QString BaiduAddress(const QString& keyword) {
    return QString::fromLatin1(hosts::kBaidu) + QStringLiteral("/s?wd=") + Encoded(keyword);
}

QString WikiAddress(const QString& keyword) {
    return QString::fromLatin1(hosts::kLocalWiki) + QStringLiteral("/wiki/index.php/") +
           Encoded(TrimmedOfSpaces(keyword));
}

}  // namespace torvik::ui
