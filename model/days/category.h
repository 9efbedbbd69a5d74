#pragma once

#include "days/instant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace norva {

// Everything a category is made of, in the order of the record.
struct CategoryFields {
    std::optional<std::string> serverId{};
    std::string clientId{};
    std::string name{};
    // Only categories received from the server carry a colour.
    std::optional<std::string> color{};
    // Smallest first; a new category gets the number of live ones.
    std::int64_t sortOrder = 0;
    Instant updatedAt{};
    std::optional<Instant> deletedAt{};
    bool dirty = false;
};

// The arguments of Category::edited; a field left empty keeps its value.
struct CategoryEdit {
    std::optional<std::string> serverId{};
    std::optional<std::string> name{};
    std::optional<Instant> updatedAt{};
    std::optional<Instant> deletedAt{};
    std::optional<bool> dirty{};
};

// A user category of days. Immutable; copies share one body.
class Category {
public:
    explicit Category(CategoryFields fields);

    const CategoryFields& fields() const { return *m_fields; }

    const std::optional<std::string>& serverId() const { return m_fields->serverId; }
    const std::string& clientId() const { return m_fields->clientId; }
    const std::string& name() const { return m_fields->name; }
    const std::optional<std::string>& color() const { return m_fields->color; }
    std::int64_t sortOrder() const { return m_fields->sortOrder; }
    Instant updatedAt() const { return m_fields->updatedAt; }
    const std::optional<Instant>& deletedAt() const { return m_fields->deletedAt; }
    bool dirty() const { return m_fields->dirty; }

    bool isLive() const { return !m_fields->deletedAt.has_value(); }

    // clientId, color and sortOrder are always copied.
    Category edited(const CategoryEdit& edit) const;

private:
    std::shared_ptr<const CategoryFields> m_fields;
};

} // namespace norva
