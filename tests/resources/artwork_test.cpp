// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QSize>
#include <algorithm>
#include <ostream>
#include <string>

namespace {

using torvik::ui::ApplicationIcon;
using torvik::ui::BuildWindowIcon;
using torvik::ui::EncyclopediaPicture;

// Pixels that are neither transparent nor a flat fill: something was drawn.
int DrawnPixels(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128) ++drawn;
        }
    }
    return drawn;
}

struct IconCase {
    const char* name;
    QIcon (*make)();
};

void PrintTo(const IconCase& c, std::ostream* out) { *out << c.name; }

class IconTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconTest, HasTheThreeSizesEachDrawnAtItsOwnSize) {
    const QIcon icon = GetParam().make();
    ASSERT_FALSE(icon.isNull());
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() > b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{48, 48}, {32, 32}, {16, 16}}));
    for (int size : {48, 32, 16}) {
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(image.size(), QSize(size, size)) << size;
        // Mostly covered, yet not a solid square.
        const int drawn = DrawnPixels(image);
        EXPECT_GT(drawn, size * size / 3) << size;
        EXPECT_LT(drawn, size * size) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Artwork, IconTest,
                         ::testing::Values(IconCase{"application", &ApplicationIcon},
                                           IconCase{"build_window", &BuildWindowIcon}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArtworkTest, TheTwoWindowIconsDiffer) {
    EXPECT_NE(ApplicationIcon().pixmap(32, 32).toImage(),
              BuildWindowIcon().pixmap(32, 32).toImage());
}

TEST(ArtworkTest, EncyclopediaPictureIsFiftyNineByTwentyWithTextOnTheRight) {
    const QImage picture = EncyclopediaPicture().toImage();
    ASSERT_EQ(picture.size(), QSize(59, 20));
    // The two characters stand right of the book; an empty or missing-font
    // rendering leaves that part nearly blank.
    const QImage text = picture.copy(20, 0, 39, 20);
    EXPECT_GT(DrawnPixels(text), 60);
    // The window's colour shows through the corners.
    EXPECT_EQ(qAlpha(picture.pixel(58, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(0, 19)), 0);
}

}  // namespace
