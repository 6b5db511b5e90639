/*
 * Checks texts by returning the first refusal found, or nothing when the text passes; the title
 * check builds on the required check.
 */
#include "shared/utils/validators.h"

std::optional<QString> Validators::validateRequired(const QString &text) {
    // trimmed() drops exactly the Unicode white space characters.
    if (text.trimmed().isEmpty()) return QStringLiteral("Title cannot be empty");
    return std::nullopt;
}

std::optional<QString> Validators::validateTitle(const QString &text) {
    // Emptiness is tested first, so 2001 spaces are reported as empty, not as too long.
    if (auto refused = validateRequired(text)) return refused;
    if (text.size() > kMaxTitleLength) return QStringLiteral("Title must contain at most 2000 characters");
    return std::nullopt;
}

// An empty description is accepted.
std::optional<QString> Validators::validateDescription(const QString &text) {
    if (text.size() > kMaxDescriptionLength) {
        return QStringLiteral("Description must contain at most 5000 characters");
    }
    return std::nullopt;
}
