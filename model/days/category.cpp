/*
 * Wraps category fields in a shared constant body; an edit copies it, so existing holders keep the
 * old values.
 */
#include "days/category.h"

namespace norva {

Category::Category(CategoryFields fields)
    : m_fields(std::make_shared<const CategoryFields>(std::move(fields))) {}

Category Category::edited(const CategoryEdit& edit) const {
    CategoryFields copy = *m_fields;
    copy.serverId = edit.serverId ? edit.serverId : copy.serverId;
    copy.name = edit.name.value_or(copy.name);
    copy.updatedAt = edit.updatedAt.value_or(copy.updatedAt);
    // No edit can clear a deletion time once it is set.
    copy.deletedAt = edit.deletedAt ? edit.deletedAt : copy.deletedAt;
    copy.dirty = edit.dirty.value_or(copy.dirty);
    return Category(std::move(copy));
}

} // namespace norva
