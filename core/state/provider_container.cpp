/*
 * Fills the table of overrides once at construction, then looks up overrides and existing nodes by
 * the provider's address.
 */
#include "state/provider_container.h"

#include "days/errors.h"

namespace norva::state {

ProviderContainer::ProviderContainer(std::vector<Override> overrides) {
    for (Override& binding : overrides) {
        const ProviderBase* provider = &binding.provider();
        if (!m_overrides.emplace(provider, std::move(binding)).second) {
            throw InvalidArgument(provider->name() + " is bound twice");
        }
    }
}

ProviderContainer::~ProviderContainer() = default;

void ProviderContainer::invalidate(const ProviderBase& provider) {
    // A provider never read or listened to has no node yet, so there is nothing to mark stale.
    if (const auto found = m_nodes.find(&provider); found != m_nodes.end()) {
        found->second->invalidate();
    }
}

const Override* ProviderContainer::overrideOf(const ProviderBase& provider) const {
    const auto found = m_overrides.find(&provider);
    // Computed nodes keep a reference into this entry, so it must outlive them.
    return found == m_overrides.end() ? nullptr : &found->second;
}

} // namespace norva::state
