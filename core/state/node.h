#pragma once

#include "state/provider.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace norva::state::detail {

// One provider's place in one container's graph of watches: whether its
// value is stale, which values it watches, which watch it. The value itself
// is held by the typed nodes of provider_nodes.h.
class Node : public std::enable_shared_from_this<Node> {
public:
    explicit Node(const ProviderBase& provider)
        : m_provider(provider) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node() = default;

    const std::string& name() const { return m_provider.name(); }
    // Changes with every computation started and every invalidation: the
    // outcome of an older computation is dropped, and its Ref records no
    // dependency.
    std::uint64_t generation() const { return m_generation; }

    // Records that `watcher`'s current computation reads this value.
    void addWatcher(Node& watcher);

    // Marks this value and every value that watches it, directly or not, as
    // stale; those someone listens to are computed again right away, the
    // others when next read.
    void invalidate();

protected:
    // While alive, the node counts as computing: reading it then is a cycle.
    class Computation {
    public:
        explicit Computation(Node& node)
            : m_node(node) {}
        Computation(const Computation&) = delete;
        Computation& operator=(const Computation&) = delete;
        ~Computation() { m_node.m_computing = false; }

    private:
        Node& m_node;
    };

    // Computes the value now and tells the listeners what changed.
    virtual void refresh() = 0;
    virtual bool hasListeners() const = 0;

    bool isStale() const { return m_stale; }
    void markFresh() { m_stale = false; }

    // Forgets what the last computation watched and counts a new one.
    // Throws a StateError when this value is being computed already.
    [[nodiscard]] Computation beginComputation();

    // For a value that changed by itself (set, or a computation that ended):
    // marks its watchers stale, runs `store`, which replaces the value and
    // tells its listeners, then computes again the watchers that are
    // listened to.
    void propagateChange(const std::function<void()>& store);

private:
    void markStale();
    std::vector<Node*> watchersDeep();
    static void refreshListened(const std::vector<Node*>& nodes);

    const ProviderBase& m_provider;
    bool m_stale = true;
    bool m_computing = false;
    std::uint64_t m_generation = 0;
    // Nodes are never discarded before their container ends, so plain
    // pointers stay valid for as long as anyone can follow them.
    std::vector<Node*> m_watchers;
    std::vector<Node*> m_dependencies;
};

} // namespace norva::state::detail
