#include "online_addresses.h"

#include <QUrl>

namespace torvik::ui {

namespace {

QString Encoded(const QString& keyword) {
    return QString::fromLatin1(QUrl::toPercentEncoding(keyword));
}

}  // namespace

QString TrimmedOfSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ') ++first;
    while (last > first && text.at(last - 1) == u' ') --last;
    return text.mid(first, last - first);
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
