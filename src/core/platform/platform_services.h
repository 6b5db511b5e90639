#pragma once

// The platform facilities the runner hands to App at start-up. Interfaces here are pure
// virtual, header-only and free of Q_OBJECT: the runner does not link App, so nothing in
// this folder may need an out-of-line symbol. Changes are reported through callbacks.
struct PlatformServices {
    // Raised whenever a member is added, so a runner and an App from different builds refuse
    // to talk instead of reading past the end of this struct.
    static constexpr int kVersion = 1;
    int version = kVersion;
};
