#pragma once

#include <gtest/gtest.h>

#include <QColor>

#include <cstdlib>

// Painted colours pass through blending and rounding, so they are compared per channel.
inline ::testing::AssertionResult near(QColor actual, QColor expected, int tolerance = 2) {
    if (std::abs(actual.red() - expected.red()) <= tolerance &&
        std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.name().toStdString() << " is not " << expected.name().toStdString();
}
