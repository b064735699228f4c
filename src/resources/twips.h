// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace torvik::ui {

/// Layouts are designed in twips; 15 twips make one pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

/// Twips to whole pixels, rounded to the nearest pixel.
constexpr int Px(int twips) {
    return twips >= 0 ? (twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel)
                      : -((-twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel));
}

inline QPoint PxPoint(int left, int top) { return {Px(left), Px(top)}; }
inline QSize PxSize(int width, int height) { return {Px(width), Px(height)}; }
inline QRect PxRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

}  // namespace torvik::ui
