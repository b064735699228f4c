// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork.h"

namespace torvik::ui {

namespace {

QIcon IconFromSizes(const QString& stem) {
    QIcon icon;
    for (int size : {48, 32, 16}) {
        icon.addFile(QStringLiteral(":/torvik/artwork/%1-%2.png").arg(stem).arg(size),
                     QSize(size, size));
    }
    return icon;
}

}  // namespace

QIcon ApplicationIcon() { return IconFromSizes(QStringLiteral("app")); }

QIcon BuildWindowIcon() { return IconFromSizes(QStringLiteral("build")); }

QPixmap EncyclopediaPicture() {
    return QPixmap(QStringLiteral(":/torvik/artwork/encyclopedia.png"));
}

}  // namespace torvik::ui
