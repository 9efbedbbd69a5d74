#pragma once

#include "services/app_services.h"
#include "shell/current_date.h"
#include "shell/display_state.h"
#include "shell/router_model.h"
#include "shell/screen_context.h"
#include "shell/shell_model.h"
#include "shell/theme_model.h"
#include "support/temp_folder.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QUrl>
#include <memory>
#include <string>

namespace norva::testing {

// The app's QML on a window of its own, as the app shows it: real services
// on a temporary database, the shell in the chosen language, the theme in
// the chosen variant, the router, the calendar, the icon font, and one QML
// item loaded into a shown window.
class AppQmlWindow {
public:
    // The sync server is one that nothing answers at unless given.
    AppQmlWindow(bool chinese, Brightness brightness,
                 const std::string& syncServer = "http://127.0.0.1:9");
    AppQmlWindow(const AppQmlWindow&) = delete;
    AppQmlWindow& operator=(const AppQmlWindow&) = delete;
    ~AppQmlWindow();

    // Loads the QML (a file or inline text, with its imports) as the
    // window's content at this size (an empty size: its implicit size) and
    // waits for its first frame; throws with the QML errors when it does
    // not load.
    QQuickItem* show(const QUrl& url, QSize size);
    QQuickItem* showText(const QByteArray& qml, QSize size);

    // The item of this objectName in the content, its popups, loaded
    // items and delegates included; none when there is none.
    QQuickItem* find(const char* objectName) const;
    // The same among the items shown now.
    QQuickItem* findShown(const char* objectName) const;
    // The centre of the item in window coordinates.
    static QPoint centreOf(const QQuickItem* item);

    // Draws the next frame and waits for it.
    void waitForFrame();

    QQuickWindow& window() { return m_window; }
    QQmlEngine& qml() { return m_qml; }
    ThemeModel& theme() { return m_theme; }
    Router& router() { return *m_router; }
    ShellModel& shell() { return m_shellModel; }
    AppServices& services() { return *m_services; }

private:
    QQuickItem* place(QObject* made, const QString& errors, QSize size);

    TempFolder m_folder;
    engine::InProcessMessenger m_messenger;
    std::unique_ptr<AppServices> m_services;
    std::shared_ptr<Router> m_router;
    DisplayState m_displayState;
    ThemeModel m_theme;
    RouterModel m_routerModel;
    ShellModel m_shellModel;
    CurrentDate m_currentDate;
    ScreenContext m_screenContext;
    QQmlEngine m_qml;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_content;
};

} // namespace norva::testing
