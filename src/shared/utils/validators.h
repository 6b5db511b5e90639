#pragma once

#include <QString>

#include <optional>

// Checks of user texts. Each answers the message to show when the text is refused, nothing when
// it is accepted. Lengths count UTF-16 code units.
class Validators {
public:
    Validators() = delete;

    static constexpr qsizetype kMaxTitleLength = 2000;
    static constexpr qsizetype kMaxDescriptionLength = 5000;

    // Refuses a text that is empty once surrounding white space is removed.
    static std::optional<QString> validateRequired(const QString &text);
    // Required, and at most kMaxTitleLength as given (surrounding white space counts).
    static std::optional<QString> validateTitle(const QString &text);
    static std::optional<QString> validateDescription(const QString &text);
};
