#pragma once

#include "core/platform/platform_result.h"

#include <QString>

#include <optional>

// The platform's open and save dialogs. A cancelled dialog answers none.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // `extension` without the dot, such as "json".
    virtual void chooseSavePath(const QString &suggestedName, const QString &extension,
                                PlatformCallback<std::optional<QString>> done) = 0;
    virtual void chooseOpenPath(const QString &extension, PlatformCallback<std::optional<QString>> done) = 0;
    // One picture file: png, jpg, jpeg, gif, webp or bmp.
    virtual void chooseImagePath(PlatformCallback<std::optional<QString>> done) = 0;
};
