// SPDX-License-Identifier: GPL-3.0-or-later
// Draws Torvik's artwork at build time, so the installation carries only
// pictures we made ourselves:
//   torvik_artwork_gen PAGE_IMAGES_DIR ICONS_DIR
// PAGE_IMAGES_DIR gets the result page's result.png (32) and 6.png (24);
// ICONS_DIR gets app-48/32/16.png, build-48/32/16.png and encyclopedia.png
// (59 x 20), which the resources library embeds, and hicolor/ with the
// application icon for the desktop's icon theme (16 to 256 pixels and scalable).

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QStringList>
#include <QSvgGenerator>
#include <QTextStream>
#include <QtMath>
#include <cmath>
#include <cstdio>

namespace {

// Colours shared with the result page: its green background and dashed rule.
const QColor kPageGreen(0x33, 0x99, 0x00);
const QColor kDarkGreen(0x1F, 0x5F, 0x14);
const QColor kLightGreen(0xEA, 0xFF, 0xE8);
const QColor kSteel(0x4A, 0x5A, 0x6A);
const QColor kGold(0xF2, 0xB1, 0x28);

// The icon theme's usual application sizes.
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// A spur gear centred on `centre`: `teeth` flat-topped teeth between the root
// and tip radii, with a round bore.
QPainterPath Gear(QPointF centre, double tip, double root, int teeth, double bore) {
    QPainterPath outline;
    const double step = 2 * M_PI / teeth;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * step - M_PI / 2;
        // Tooth flanks: a little narrower at the tip than at the root.
        const double angles[] = {a - step * 0.30, a - step * 0.18, a + step * 0.18,
                                 a + step * 0.30};
        const double radii[] = {root, tip, tip, root};
        for (int k = 0; k < 4; ++k) {
            const QPointF point(centre.x() + radii[k] * std::cos(angles[k]),
                                centre.y() + radii[k] * std::sin(angles[k]));
            if (i == 0 && k == 0) {
                outline.moveTo(point);
            } else {
                outline.lineTo(point);
            }
        }
        // The root between this tooth and the next, as a few short chords.
        for (int k = 1; k <= 3; ++k) {
            const double b = a + step * (0.30 + 0.10 * k);
            outline.lineTo(centre.x() + root * std::cos(b), centre.y() + root * std::sin(b));
        }
    }
    outline.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, bore, bore);
    return outline.subtracted(hole);
}

// The application icon: a green dictionary with a gold gear on its cover,
// drawn on a 48-unit square scaled to `size` pixels.
void PaintApplicationIcon(QPainter& p, int size) {
    Smooth(p);
    const double s = size / 48.0;
    p.scale(s, s);
    const bool tiny = size <= 16;

    // Pages showing at the fore edge, then the cover over them.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF7, 0xF4, 0xE8));
    p.drawRoundedRect(QRectF(9, 5, 35, 40), 3, 3);
    if (!tiny) {
        p.setPen(QPen(QColor(0xC9, 0xC2, 0xA8), 1.0 / s));
        for (double y = 9; y < 43; y += 3.0) p.drawLine(QPointF(40, y), QPointF(43, y));
    }
    QLinearGradient cover(0, 0, 48, 48);
    cover.setColorAt(0, QColor(0x4C, 0xB0, 0x2A));
    cover.setColorAt(1, kDarkGreen);
    p.setPen(QPen(QColor(0x17, 0x47, 0x0F), tiny ? 2.0 : 1.5));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(4, 3, 35, 42), 3.5, 3.5);
    // The spine band.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x17, 0x47, 0x0F));
    p.drawRect(QRectF(4.5, 3.5, tiny ? 6 : 5, 41));

    // The gear, large and plain enough to read at 16 pixels.
    const QPointF centre(23.5, 22.5);
    const QPainterPath gear = tiny ? Gear(centre, 14.5, 10.5, 6, 4.5) : Gear(centre, 13, 9.8, 8, 4);
    p.setPen(QPen(QColor(0x8A, 0x5A, 0x00), tiny ? 0 : 1.0));
    if (tiny) p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawPath(gear);
    if (!tiny) {
        // A faint highlight on the hub gives the gear some depth.
        p.setPen(QPen(QColor(255, 255, 255, 140), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 7, 7);
    }
}

QImage ApplicationIcon(int size) {
    QImage image = Canvas(size, size);
    QPainter p(&image);
    PaintApplicationIcon(p, size);
    return image;
}

// The same drawing as vector art, for the icon theme's scalable folder.
bool SaveScalableApplicationIcon(const QString& path) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(48, 48));
    svg.setViewBox(QRect(0, 0, 48, 48));
    svg.setTitle(QStringLiteral("Torvik"));
    QPainter p;
    if (!p.begin(&svg)) {
        std::fprintf(stderr, "无法写入图片：%s\n", qPrintable(QDir::toNativeSeparators(path)));
        return false;
    }
    PaintApplicationIcon(p, 48);
    return p.end();
}

// The build window's icon: a database cylinder struck by a hammer.
QImage BuildWindowIcon(int size) {
    QImage image = Canvas(size, size);
    QPainter p(&image);
    Smooth(p);
    const double s = size / 48.0;
    p.scale(s, s);
    const bool tiny = size <= 16;
    const double outline = tiny ? 2.0 : 1.4;

    // The cylinder: body, two rings, and the top ellipse.
    const QRectF body = tiny ? QRectF(2, 6, 33, 38) : QRectF(4, 9, 30, 34);
    const double cap = tiny ? 12 : 9;
    QLinearGradient side(body.left(), 0, body.right(), 0);
    side.setColorAt(0, QColor(0x3B, 0x6E, 0xA8));
    side.setColorAt(0.45, QColor(0x7F, 0xAE, 0xE0));
    side.setColorAt(1, QColor(0x2A, 0x52, 0x80));
    QPainterPath drum;
    drum.moveTo(body.left(), body.top() + cap / 2);
    drum.lineTo(body.left(), body.bottom() - cap / 2);
    drum.arcTo(QRectF(body.left(), body.bottom() - cap, body.width(), cap), 180, 180);
    drum.lineTo(body.right(), body.top() + cap / 2);
    drum.arcTo(QRectF(body.left(), body.top(), body.width(), cap), 0, -180);
    drum.closeSubpath();
    const QColor edge(0x1B, 0x36, 0x58);
    p.setPen(QPen(edge, outline));
    p.setBrush(side);
    p.drawPath(drum);
    if (!tiny) {
        p.setBrush(Qt::NoBrush);
        for (double y : {body.top() + 11.5, body.top() + 22.5}) {
            p.drawArc(QRectF(body.left(), y - cap / 2, body.width(), cap), 180 * 16, 180 * 16);
        }
    } else {
        p.drawLine(QPointF(body.left(), 28), QPointF(body.right(), 28));
    }
    p.setBrush(QColor(0xB8, 0xD6, 0xF5));
    p.drawEllipse(QRectF(body.left(), body.top(), body.width(), cap));

    // The hammer, tilted across the lower right corner; heavier at 16 pixels
    // so the head and handle stay apart.
    p.save();
    p.translate(tiny ? 31 : 33, tiny ? 29 : 31);
    p.rotate(-40);
    const double handle = tiny ? 8 : 5;
    p.setPen(QPen(QColor(0x4A, 0x2A, 0x0A), tiny ? 2.0 : 1.0));
    p.setBrush(QColor(0xC8, 0x84, 0x3C));
    p.drawRoundedRect(QRectF(-handle / 2, -4, handle, tiny ? 18 : 21), 1.5, 1.5);
    const QRectF face = tiny ? QRectF(-13, -17, 26, 13) : QRectF(-10, -13, 20, 9);
    QLinearGradient head(0, face.top(), 0, face.bottom());
    head.setColorAt(0, QColor(0xB0, 0xBC, 0xC8));
    head.setColorAt(1, kSteel);
    p.setPen(QPen(QColor(0x22, 0x2A, 0x33), tiny ? 2.0 : 1.0));
    p.setBrush(head);
    p.drawRoundedRect(face, 1.5, 1.5);
    p.restore();
    return image;
}

// The result page's mark beside "查询结果": a magnifier over a page of lines.
QImage ResultMark() {
    QImage image = Canvas(32, 32);
    QPainter p(&image);
    Smooth(p);
    p.setPen(QPen(kPageGreen, 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3.5, 2.5, 19, 25), 2, 2);
    p.setPen(QPen(QColor(0x7F, 0xB8, 0x66), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (double y : {8.0, 12.0, 16.0, 20.0})
        p.drawLine(QPointF(7, y), QPointF(y < 14 ? 19 : 12, y));

    const QPointF lens(20, 18);
    QRadialGradient glass(lens - QPointF(2, 2), 8);
    glass.setColorAt(0, QColor(255, 255, 255, 230));
    glass.setColorAt(1, QColor(0xC8, 0xF0, 0xC0, 200));
    p.setBrush(glass);
    p.setPen(QPen(kDarkGreen, 2.6));
    p.drawEllipse(lens, 6.5, 6.5);
    p.setPen(QPen(kDarkGreen, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(25, 23), QPointF(29, 27.5));
    return image;
}

// The community box's mark: two people, one in front of the other.
QImage CommunityMark() {
    QImage image = Canvas(24, 24);
    QPainter p(&image);
    Smooth(p);
    auto person = [&p](QPointF head, double r, const QColor& fill) {
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(fill);
        QPainterPath shoulders;
        const double w = r * 2.3;
        const double top = head.y() + r + 1.0;
        shoulders.moveTo(head.x() - w, 24);
        shoulders.cubicTo(head.x() - w, top, head.x() + w, top, head.x() + w, 24);
        shoulders.closeSubpath();
        p.drawPath(shoulders);
        p.drawEllipse(head, r, r);
    };
    person(QPointF(15.5, 6.5), 3.6, QColor(0x7F, 0xB8, 0x66));
    person(QPointF(9, 9.5), 4.2, kPageGreen);
    return image;
}

// The hidden picture control's 59 x 20 picture reading "百科": a small open
// book followed by the two characters, on a transparent ground so the
// window's own colour shows through.
QImage EncyclopediaPicture(const QString& family) {
    QImage image = Canvas(59, 20);
    QPainter p(&image);
    Smooth(p);

    p.setPen(QPen(kDarkGreen, 1.3));
    p.setBrush(Qt::white);
    QPainterPath book;
    book.moveTo(9, 6);
    book.cubicTo(6.5, 4, 3.5, 4, 1.5, 5);
    book.lineTo(1.5, 16);
    book.cubicTo(3.5, 15, 6.5, 15, 9, 17);
    book.cubicTo(11.5, 15, 14.5, 15, 16.5, 16);
    book.lineTo(16.5, 5);
    book.cubicTo(14.5, 4, 11.5, 4, 9, 6);
    book.closeSubpath();
    p.drawPath(book);
    p.drawLine(QPointF(9, 6), QPointF(9, 17));
    p.setPen(QPen(QColor(0x7F, 0xB8, 0x66), 1.0));
    for (double y : {8.5, 11.5}) {
        p.drawLine(QPointF(3.5, y), QPointF(7, y + 0.5));
        p.drawLine(QPointF(11, y + 0.5), QPointF(14.5, y));
    }

    QFont font(family);
    font.setPixelSize(16);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(font);
    p.setPen(kDarkGreen);
    p.drawText(QRectF(19, 0, 40, 20), Qt::AlignCenter, QStringLiteral("百科"));
    return image;
}

// The family that draws "百科": our preferred one, else any installed font
// that covers Simplified Chinese. Empty when none does.
QString ChineseFamily() {
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const char* preferred : {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Noto Serif CJK SC"}) {
        if (families.contains(QString::fromLatin1(preferred)))
            return QString::fromLatin1(preferred);
    }
    return families.isEmpty() ? QString() : families.first();
}

bool Save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "无法写入图片：%s\n", qPrintable(QDir::toNativeSeparators(path)));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "用法：torvik_artwork_gen 页面图片目录 图标目录\n");
        return 2;
    }
    const QDir pages(QString::fromLocal8Bit(argv[1]));
    const QDir icons(QString::fromLocal8Bit(argv[2]));
    for (const QDir& dir : {pages, icons}) {
        if (!QDir().mkpath(dir.absolutePath())) {
            std::fprintf(stderr, "无法创建目录：%s\n", qPrintable(dir.absolutePath()));
            return 1;
        }
    }
    const QString family = ChineseFamily();
    if (family.isEmpty()) {
        std::fprintf(stderr,
                     "找不到可显示简体中文的字体（例如 fonts-noto-cjk），无法绘制“百科”图片\n");
        return 1;
    }

    bool ok = Save(ResultMark(), pages.filePath("result.png")) &&
              Save(CommunityMark(), pages.filePath("6.png")) &&
              Save(EncyclopediaPicture(family), icons.filePath("encyclopedia.png"));
    for (int size : {48, 32, 16}) {
        ok = ok &&
             Save(ApplicationIcon(size), icons.filePath(QStringLiteral("app-%1.png").arg(size)));
        ok = ok &&
             Save(BuildWindowIcon(size), icons.filePath(QStringLiteral("build-%1.png").arg(size)));
    }
    const QDir theme(icons.filePath(QStringLiteral("hicolor")));
    for (int size : kThemeSizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        ok = ok && theme.mkpath(folder) &&
             Save(ApplicationIcon(size), theme.filePath(folder + QStringLiteral("/torvik.png")));
    }
    ok = ok && theme.mkpath(QStringLiteral("scalable/apps")) &&
         SaveScalableApplicationIcon(theme.filePath(QStringLiteral("scalable/apps/torvik.svg")));
    return ok ? 0 : 1;
}
