#pragma once

#include "core/platform/single_instance.h"

#include <QStringList>

// Answers every claim with `answer`, at once, and keeps the files claimed.
class FakeSingleInstance final : public SingleInstance {
public:
    void claim(const QString &dataFile, PlatformCallback<Claim> done) override {
        claimed << dataFile;
        done(answer);
    }

    PlatformResult<Claim> answer = Claim::held;
    QStringList claimed;
};
