// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace torvik::ui {

/// Every host the main window sends a keyword to, and the iciba account.
namespace hosts {
inline constexpr char kIciba[] = "https://open.iciba.com";
inline constexpr char kIcibaAccount[] = "10508";
inline constexpr char kGoogleTranslate[] = "https://translate.google.com";
inline constexpr char kBaidu[] = "https://www.baidu.com";
inline constexpr char kLocalWiki[] = "http://localhost";
}  // namespace hosts

/// The keyword goes into each address percent-encoded as UTF-8, so "&", "#",
/// "+" and spaces stay part of it instead of ending or splitting the query.
QString IcibaAddress(const QString& keyword);  ///< keyword trimmed of spaces
QString GoogleTranslateAddress();
QString BaiduAddress(const QString& keyword);  ///< keyword as typed, spaces kept
QString WikiAddress(const QString& keyword);   ///< keyword trimmed of spaces

/// Leading and trailing U+0020 removed; tabs and other white space stay.
QString TrimmedOfSpaces(const QString& text);

}  // namespace torvik::ui
