/*
 * Swaps Qt's Chinese catalogues in and out of the application: each follow() first takes out what
 * the last one installed, so repeated calls never stack duplicates, then loads afresh if the texts
 * are Chinese.
 */
#include "shell/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace norva {

namespace {

// The base widgets' and Qt Quick's catalogues; both come with Qt's
// translations package.
constexpr const char* catalogues[] = {"qtbase", "qtdeclarative"};

} // namespace

ToolkitTranslations::~ToolkitTranslations() {
    removeAll();
}

void ToolkitTranslations::follow(const AppLocalizations& texts) {
    removeAll();
    if (!texts.isChinese()) {
        return;
    }
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : catalogues) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QString::fromLatin1(catalogue) + QStringLiteral("_zh_CN"), folder) &&
            QCoreApplication::installTranslator(translator.get())) {
            // The application keeps only a raw pointer, so m_installed must own the translator;
            // moving the unique_ptr leaves its address unchanged.
            m_installed.push_back(std::move(translator));
        }
    }
}

void ToolkitTranslations::removeAll() {
    for (const auto& translator : m_installed) {
        QCoreApplication::removeTranslator(translator.get());
    }
    m_installed.clear();
}

} // namespace norva
