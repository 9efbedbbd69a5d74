#include "qml/shell.h"

namespace norva {

namespace {

Shell* current = nullptr;

} // namespace

Shell::Shell(state::ProviderContainer& container, bool chinese)
    : m_container(container)
    , m_chinese(chinese) {
    current = this;
}

Shell::~Shell() {
    if (current == this) {
        current = nullptr;
    }
}

Shell* Shell::create(QQmlEngine*, QJSEngine*) {
    // The app owns the shell; the QML engine only borrows it.
    QJSEngine::setObjectOwnership(current, QJSEngine::CppOwnership);
    return current;
}

Shell* Shell::instance() {
    return current;
}

} // namespace norva
