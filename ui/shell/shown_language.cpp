/*
 * Owns the texts on show; replacing them ends references from texts(), so readers must fetch them
 * again on changed.
 */
#include "shell/shown_language.h"

#include <utility>

namespace norva {

ShownLanguage::ShownLanguage(std::unique_ptr<AppLocalizations> texts)
    : m_texts(std::move(texts)) {}

ShownLanguage::~ShownLanguage() = default;

void ShownLanguage::show(std::unique_ptr<AppLocalizations> texts) {
    m_texts = std::move(texts);
    emit changed();
}

} // namespace norva
