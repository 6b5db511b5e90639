#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

// Tests that talk to a session bus run only on the private bus of
// tests/support/bus/with_private_bus.sh, which ctest starts for them; anywhere else they skip,
// so that no test reaches the developer's own bus or keyring.
#define TARNEL_REQUIRE_PRIVATE_BUS(mode)                                                                     \
    do {                                                                                                     \
        if (qgetenv("TARNEL_TEST_BUS") != QByteArray(mode))                                                  \
            GTEST_SKIP() << "runs under tests/support/bus/with_private_bus.sh " mode;                        \
    } while (false)
