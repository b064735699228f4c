// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace torvik::dialogs::testing {

void ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

void ActivateElsewhere() {
    static QWidget* other = [] {
        auto* widget = new QWidget;
        widget->setObjectName(QStringLiteral("elsewhere"));
        widget->resize(50, 50);
        return widget;
    }();
    ShowActive(other);
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

QRegion OutlineInFrame(const QWidget* window) {
    return window->mask().translated(window->geometry().topLeft() -
                                     window->frameGeometry().topLeft());
}

void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QStringList TabWalk(int count) {
    QStringList reached;
    for (int i = 0; i < count; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) {
            reached << QStringLiteral("<none>");
            break;
        }
        QTest::keyClick(focused, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        reached << (next ? next->objectName() : QStringLiteral("<none>"));
    }
    return reached;
}

void WindowTest::TearDown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != QStringLiteral("elsewhere")) {
            window->close();
        }
    }
    FlushDeletes();
}

}  // namespace torvik::dialogs::testing
