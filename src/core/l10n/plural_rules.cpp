/*
 * Asks ICU for the plural keyword of a number and maps it to the enum, with other for failures and
 * unmatched keywords.
 */
#include "core/l10n/plural_rules.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <memory>

namespace PluralRules {

PluralCategory categoryOf(const QString &localeName, long long count) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(localeName.toLatin1().constData());
    const std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(locale, status));
    if (U_FAILURE(status) || !rules) return PluralCategory::other;
    // In Russian 1 and 21 give "one", 2 gives "few", 5 and 11 "many". A double holds whole numbers
    // exactly up to 2^53.
    const icu::UnicodeString keyword = rules->select(static_cast<double>(count));
    if (keyword == icu::UnicodeString(u"zero")) return PluralCategory::zero;
    if (keyword == icu::UnicodeString(u"one")) return PluralCategory::one;
    if (keyword == icu::UnicodeString(u"two")) return PluralCategory::two;
    if (keyword == icu::UnicodeString(u"few")) return PluralCategory::few;
    if (keyword == icu::UnicodeString(u"many")) return PluralCategory::many;
    return PluralCategory::other;
}

} // namespace PluralRules
