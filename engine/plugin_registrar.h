#pragma once

#include "engine/binary_messenger.h"

#include <string>

namespace norva::engine {

// What a plug-in gets from the engine when it registers: its name and the
// messenger its channels talk over.
class PluginRegistrar {
public:
    PluginRegistrar(std::string pluginName, BinaryMessenger& messenger)
        : m_pluginName(std::move(pluginName))
        , m_messenger(messenger) {}

    const std::string& pluginName() const { return m_pluginName; }
    BinaryMessenger& messenger() { return m_messenger; }

private:
    std::string m_pluginName;
    BinaryMessenger& m_messenger;
};

} // namespace norva::engine
