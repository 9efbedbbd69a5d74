/*
 * Gives a computation its container only while the node behind its weak pointer can still be
 * locked.
 */
#include "state/ref.h"

#include "days/errors.h"

namespace norva::state {

ProviderContainer& Ref::container() {
    watcher();
    return *m_container;
}

std::shared_ptr<detail::Node> Ref::watcher() const {
    auto node = m_watcher.lock();
    if (!node) {
        throw StateError("The provider container has ended");
    }
    return node;
}

} // namespace norva::state
