#pragma once

#include "sync/token_protector.h"

#include <functional>

namespace norva {

// A protector made on its first use: the key behind it may come from the
// system's secret service, which a start without a stored session never
// needs to ask (nor wait for, nor make unlock its keyring).
class LazyTokenProtector final : public TokenProtector {
public:
    using Factory = std::function<std::unique_ptr<TokenProtector>()>;

    explicit LazyTokenProtector(Factory make)
        : m_make(std::move(make)) {}

    std::string protect(const std::string& token) override;
    std::string unprotect(const std::string& stored) override;

private:
    // A factory that throws is asked again on the next use.
    TokenProtector& protector();

    Factory m_make;
    std::unique_ptr<TokenProtector> m_protector;
};

} // namespace norva
