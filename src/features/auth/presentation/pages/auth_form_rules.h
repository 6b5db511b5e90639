/*
 * Turns the text of an account field into the message to show under it; the pages hand each result
 * to setError and add no event while a message is left.
 */
#pragma once

#include "core/l10n/app_localizations.h"

#include <QString>

// The checks of the account forms, on the texts as typed; empty when the text passes.
namespace AuthFormRules {

inline QString email(const QString &text, const AppLocalizations &l10n) {
    if (text.isEmpty()) return l10n.validationEnterEmail();
    if (!text.contains(u'@')) return l10n.validationValidEmail();
    return {};
}

inline QString loginPassword(const QString &text, const AppLocalizations &l10n) {
    return text.isEmpty() ? l10n.validationEnterPassword() : QString();
}

inline QString name(const QString &text, const AppLocalizations &l10n) {
    return text.isEmpty() ? l10n.validationEnterName() : QString();
}

// Seven characters fail and eight pass; QString counts UTF-16 units, so an emoji outside the basic
// plane counts as two.
inline QString newPassword(const QString &text, const AppLocalizations &l10n) {
    if (text.isEmpty()) return l10n.validationEnterPassword();
    if (text.size() < 8) return l10n.validationPasswordLength();
    return {};
}

// The match is exact, case and spaces included.
inline QString confirmation(const QString &text, const QString &password, const AppLocalizations &l10n) {
    if (text.isEmpty()) return l10n.validationConfirmPassword();
    if (text != password) return l10n.validationPasswordsMismatch();
    return {};
}

} // namespace AuthFormRules
