// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box.h"

#include <QMessageBox>
#include <QPointer>

#include "app_info.h"

namespace torvik::ui {

MessageBoxFn ApplicationMessageBox(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    return [owner](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, owner);
        box.exec();
    };
}

}  // namespace torvik::ui
