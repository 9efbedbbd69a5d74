/*
 * Answers calls on the widgets channel in place of the host and keeps the parsed JSON of each
 * "publish" call in arrival order, for a test to read afterwards.
 */
#pragma once

#include "engine/method_channel.h"
#include "engine/widgets_channel.h"
#include "widgets/host.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace norva::testing {

// The host's side of the widget channel: every snapshot the app published.
class PublishedSnapshots {
public:
    explicit PublishedSnapshots(engine::BinaryMessenger& messenger)
        : m_channel(messenger, channels::widgets::name) {
        m_channel.setMethodCallHandler(
            [this](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
                if (call.method == "publish") {
                    const auto& names = std::get<engine::EncodableMap>(call.arguments);
                    // Takes the first entry of the map whatever its key, so a publish call needs
                    // at least one entry, with JSON text as its value.
                    snapshots.push_back(nlohmann::json::parse(*names.front().second.text()));
                }
                co_return engine::MethodResult::success();
            });
    }

    // Whether each snapshot said offline.
    std::vector<bool> offline() const {
        std::vector<bool> flags;
        for (const nlohmann::json& snapshot : snapshots) {
            // Throws when the flag is missing or not a boolean, rather than counting the snapshot
            // as online.
            flags.push_back(snapshot.at("offline").get<bool>());
        }
        return flags;
    }

    std::vector<nlohmann::json> snapshots;

private:
    engine::MethodChannel m_channel;
};

} // namespace norva::testing
