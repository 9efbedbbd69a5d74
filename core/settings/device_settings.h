#pragma once

#include "days/observed.h"
#include "days/preferences.h"
#include "days/repositories.h"
#include "state/async_value.h"

#include <QCoroTask>
#include <exception>
#include <functional>
#include <utility>

namespace norva {

// A device setting the screens follow: read from the settings repository
// when made, and changed by writing it first, then showing it, then
// republishing the widgets, whose snapshot carries it.
template <typename Value>
class DeviceSettingController {
public:
    using Republish = std::function<QCoro::Task<void>()>;

    const state::AsyncValue<Value>& value() const { return m_value.value(); }
    // The value, or `system` while it is not there (a failed read included).
    Value shown() const { return value().value.value_or(Value::system); }

    [[nodiscard]] Subscription
    onChange(std::function<void(const state::AsyncValue<Value>&)> listener) {
        return m_value.onChange(std::move(listener));
    }

    // Shows a value already stored by someone else (a restore writes the
    // settings in its own transaction), and republishes.
    QCoro::Task<void> showStored(Value stored) {
        m_value.set(state::AsyncValue<Value>::withData(stored));
        auto republishing = m_republish();
        co_await std::move(republishing);
    }

protected:
    using Read = Value (SettingsRepository::*)();
    using Write = void (SettingsRepository::*)(Value);

    DeviceSettingController(SettingsRepository& settings, Read read, Write write,
                            Republish republish)
        : m_settings(settings)
        , m_write(write)
        , m_republish(std::move(republish))
        , m_value(readStored(settings, read)) {}

    // A failed write is thrown before anything is shown or republished.
    QCoro::Task<void> change(Value next) {
        (m_settings.*m_write)(next);
        auto showing = showStored(next);
        co_await std::move(showing);
    }

private:
    static state::AsyncValue<Value> readStored(SettingsRepository& settings, Read read) {
        try {
            return state::AsyncValue<Value>::withData((settings.*read)());
        } catch (const std::exception&) {
            return state::AsyncValue<Value>::withError(std::current_exception());
        }
    }

    SettingsRepository& m_settings;
    Write m_write;
    Republish m_republish;
    Observed<state::AsyncValue<Value>> m_value;
};

// The light or dark theme, or the platform's.
class AppearanceController final : public DeviceSettingController<AppearanceMode> {
public:
    AppearanceController(SettingsRepository& settings, Republish republish)
        : DeviceSettingController(settings, &SettingsRepository::appearance,
                                  &SettingsRepository::setAppearance, std::move(republish)) {}

    QCoro::Task<void> setAppearance(AppearanceMode mode) { return change(mode); }
};

// English or Chinese, or the device's languages.
class LanguageController final : public DeviceSettingController<LanguageOverride> {
public:
    LanguageController(SettingsRepository& settings, Republish republish)
        : DeviceSettingController(settings, &SettingsRepository::language,
                                  &SettingsRepository::setLanguage, std::move(republish)) {}

    QCoro::Task<void> setOverride(LanguageOverride language) { return change(language); }
};

} // namespace norva
