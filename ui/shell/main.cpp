#include "engine/app_entry_point.h"
#include "shell/norva_application.h"

#include <QtGlobal>
#include <exception>

// The app's one entry point, called by the engine once its host is ready.
extern "C" Q_DECL_EXPORT int norvaAppMain(norva::engine::Engine* engine,
                                          const std::vector<std::string>* arguments,
                                          norva::engine::BinaryMessenger* messenger) {
    static_assert(std::is_same_v<decltype(&norvaAppMain), norva::engine::AppEntryPoint>);
    try {
        // Owned by the engine: it lives as long as the engine it runs on.
        new norva::NorvaApplication(*engine, *arguments, *messenger);
        return 0;
    } catch (const std::exception& error) {
        qCritical("Norva could not start: %s", error.what());
        return 1;
    }
}
