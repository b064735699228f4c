// The dictionary's desktop application: the main window over the application folder.
#include <QApplication>

#include "app_folder.h"
#include "browser_view.h"
#include "dialogs.h"
#include "form1.h"
#include "message_box.h"
#include "qt_texts.h"

int main(int argc, char* argv[]) {
    torvik::ui::DisableWebSandboxWhenRoot();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    torvik::ui::InstallChineseQtTexts();

    torvik::ui::Form1* window = nullptr;
    torvik::ui::Form1Services services;
    services.view = new torvik::ui::BrowserView;
    services.appFolder = torvik::ExecutableFolder();
    services.messageBox = [&window](const QString& text) {
        torvik::ui::ApplicationMessageBox(window)(text);
    };
    // The hidden menus' windows: modeless, without owner, one of each at most.
    services.openUserSettings = [] { torvik::dialogs::ShowUserSet(); };
    services.openAbout = [] { torvik::dialogs::ShowAbout(); };
    torvik::ui::Form1 form(std::move(services));
    window = &form;
    form.show();
    form.activateWindow();
    form.findChild<QWidget*>(QStringLiteral("KeyWord"))->setFocus();
    return app.exec();
}
