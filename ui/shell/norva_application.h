#pragma once

#include "engine/engine.h"
#include "services/app_services.h"
#include "shell/current_date.h"
#include "shell/display_state.h"
#include "shell/macos_menu.h"
#include "shell/router_model.h"
#include "shell/screen_context.h"
#include "shell/shell_model.h"
#include "shell/theme_model.h"
#include "shell/toolkit_translations.h"
#include "widgets/widget_deep_link.h"

#include <QObject>
#include <QQuickItem>
#include <memory>
#include <string>
#include <vector>

namespace norva {

// The running app on an engine: its services, the root view with the
// router's pages, the deep links from the widgets and the menu channel.
// It lives as long as the engine it runs on.
class NorvaApplication final : public QObject {
    Q_OBJECT
public:
    // Builds everything and shows the root view in the engine's view.
    // Throws when the services cannot be built or the root view not loaded.
    NorvaApplication(engine::Engine& engine, const std::vector<std::string>& arguments,
                     engine::BinaryMessenger& messenger);
    ~NorvaApplication() override;

    AppServices& services() { return *m_services; }

private:
    QQuickItem* loadRootView();
    // Loads the page of every screen once; false and the errors printed when
    // one does not load.
    bool loadEveryScreen();
    void quitAfterFirstFrame(bool selfTest);
    // The toolkit's translations for the shown language.
    void followLanguage();

    engine::Engine& m_engine;
    std::unique_ptr<AppServices> m_services;
    std::shared_ptr<Router> m_router;
    std::unique_ptr<DisplayState> m_displayState;
    std::unique_ptr<ThemeModel> m_theme;
    ToolkitTranslations m_toolkitTranslations;
    std::unique_ptr<CurrentDate> m_currentDate;
    std::unique_ptr<RouterModel> m_routerModel;
    std::unique_ptr<ShellModel> m_shellModel;
    std::unique_ptr<ScreenContext> m_screenContext;
    std::unique_ptr<MacosMenuChannel> m_menuChannel;
    std::unique_ptr<WidgetDeepLink> m_deepLink;
    qsizetype m_selfTestWarnings = 0;
};

} // namespace norva
