#include "state/node.h"

#include "days/errors.h"

#include <algorithm>
#include <unordered_set>

namespace norva::state::detail {

void Node::addWatcher(Node& watcher) {
    if (std::find(m_watchers.begin(), m_watchers.end(), &watcher) == m_watchers.end()) {
        m_watchers.push_back(&watcher);
        watcher.m_dependencies.push_back(this);
    }
}

void Node::invalidate() {
    std::vector<Node*> affected = watchersDeep();
    affected.insert(affected.begin(), this);
    for (Node* node : affected) {
        node->markStale();
    }
    refreshListened(affected);
}

Node::Computation Node::beginComputation() {
    if (m_computing) {
        throw StateError(name() + " depends on itself");
    }
    m_computing = true;
    for (Node* dependency : m_dependencies) {
        std::erase(dependency->m_watchers, this);
    }
    m_dependencies.clear();
    ++m_generation;
    return Computation(*this);
}

void Node::propagateChange(const std::function<void()>& store) {
    const std::vector<Node*> affected = watchersDeep();
    for (Node* node : affected) {
        node->markStale();
    }
    store();
    refreshListened(affected);
}

// A computation under way when its value goes stale counts for nothing.
void Node::markStale() {
    m_stale = true;
    ++m_generation;
}

std::vector<Node*> Node::watchersDeep() {
    std::vector<Node*> found;
    std::unordered_set<const Node*> seen{this};
    std::vector<const Node*> pending{this};
    while (!pending.empty()) {
        const Node* from = pending.back();
        pending.pop_back();
        for (Node* watcher : from->m_watchers) {
            if (seen.insert(watcher).second) {
                found.push_back(watcher);
                pending.push_back(watcher);
            }
        }
    }
    return found;
}

// Pulling a listened value computes the stale values it watches on the way;
// a value no one listens to waits until it is read.
void Node::refreshListened(const std::vector<Node*>& nodes) {
    for (Node* node : nodes) {
        if (node->m_stale && node->hasListeners()) {
            node->refresh();
        }
    }
}

} // namespace norva::state::detail
