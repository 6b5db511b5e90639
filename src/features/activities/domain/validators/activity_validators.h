#pragma once

#include <QString>

#include <optional>

class Activity;

// Checks of a whole activity; each answers the message when refused, nothing when accepted.
class ActivityValidators {
public:
    ActivityValidators() = delete;

    // A recurring activity needs a start date or repeat days to compute occurrences from.
    static std::optional<QString> validatePeriodic(const Activity &activity);
};
