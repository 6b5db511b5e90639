/*
 * Keeps one process-wide pointer to the installed scope and, in each scope, catalogues by
 * language. Both setLocale and catalogueFor fill that list through load, so a repeated lookup
 * finds its catalogue there.
 */
#include "core/l10n/app_localizations_scope.h"

#include "core/l10n/app_localizations_delegate.h"

namespace {

AppLocalizationsScope *g_installed = nullptr;

} // namespace

AppLocalizationsScope::~AppLocalizationsScope() {
    // Only the installed scope clears the pointer, so destroying an earlier one leaves its
    // successor installed.
    if (g_installed == this) g_installed = nullptr;
}

void AppLocalizationsScope::install() {
    g_installed = this;
}

bool AppLocalizationsScope::isInstalled() const {
    return g_installed == this;
}

AppLocalizationsScope &AppLocalizationsScope::current() {
    static AppLocalizationsScope outside;
    return g_installed ? *g_installed : outside;
}

void AppLocalizationsScope::setLocale(const QLocale &locale) {
    // Compares languages only: going from en_US to en_GB keeps the catalogue.
    if (m_active && locale.language() == m_activeLanguage) return;
    m_active = load(locale);
    m_activeLanguage = locale.language();
    for (auto &[language, catalogue] : m_loaded) {
        if (language == m_activeLanguage) {
            // Replaces the kept entry, so the list holds one catalogue per language; holders of
            // the old pointer keep theirs alive.
            catalogue = m_active;
            return;
        }
    }
    m_loaded.append({m_activeLanguage, m_active});
}

std::shared_ptr<const AppLocalizations> AppLocalizationsScope::catalogueFor(const QLocale &locale) {
    const QLocale::Language wanted = locale.language();
    if (m_active && wanted == m_activeLanguage) return m_active;
    for (const auto &[language, catalogue] : m_loaded)
        if (language == wanted) return catalogue;
    m_loaded.append({wanted, load(locale)});
    return m_loaded.constLast().second;
}

std::shared_ptr<const AppLocalizations> AppLocalizationsScope::load(const QLocale &locale) const {
    // The delegate is asked only for what it supports; any other language reads English.
    const QString name =
        AppLocalizationsDelegate::isSupported(locale.name()) ? locale.name() : QStringLiteral("en");
    auto loaded = AppLocalizationsDelegate::load(name);
    Q_ASSERT(loaded);
    return std::move(*loaded);
}
