#pragma once

#include "core/l10n/app_localizations.h"

#include <QList>
#include <QLocale>

#include <memory>
#include <utility>

// Where the interface takes its catalogues from. The root of the window installs one and tells it
// the application's locale; it loads that locale's catalogue through the delegate and keeps it
// until the locale changes, so asking for a text never makes a catalogue. A widget whose own
// locale differs gets its language's catalogue, loaded once and kept. UI thread only.
class AppLocalizationsScope {
public:
    AppLocalizationsScope() = default;
    ~AppLocalizationsScope();
    AppLocalizationsScope(const AppLocalizationsScope &) = delete;
    AppLocalizationsScope &operator=(const AppLocalizationsScope &) = delete;

    // Lookups reach this scope from now until it is destroyed.
    void install();
    bool isInstalled() const;

    // The application's locale: its catalogue, loaded afresh, replaces the active one when the
    // language changes.
    void setLocale(const QLocale &locale);
    // The catalogue of the application's locale; none before the first `setLocale`.
    const std::shared_ptr<const AppLocalizations> &active() const { return m_active; }

    // The catalogue of `locale`, English for a language without one (a widget outside the
    // window may have any locale).
    std::shared_ptr<const AppLocalizations> catalogueFor(const QLocale &locale);

    // The installed scope; without one, a scope of the process's own, as tests and widgets built
    // outside the window meet it.
    static AppLocalizationsScope &current();

private:
    std::shared_ptr<const AppLocalizations> load(const QLocale &locale) const;

    std::shared_ptr<const AppLocalizations> m_active;
    QLocale::Language m_activeLanguage = QLocale::AnyLanguage;
    // Loaded catalogues by the language asked for (at most one per language a widget had).
    QList<std::pair<QLocale::Language, std::shared_ptr<const AppLocalizations>>> m_loaded;
};
