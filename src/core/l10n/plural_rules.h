#pragma once

#include <QString>

enum class PluralCategory { zero, one, two, few, many, other };

namespace PluralRules {

// The category that the language's standard plural rules give a whole number; "other" for a
// language that ICU does not know.
PluralCategory categoryOf(const QString &localeName, long long count);

} // namespace PluralRules
