#pragma once

#include "core/platform/file_dialogs.h"

#include <QStringList>

#include <utility>

// Dialogs that answer with preset paths; none is a cancelled dialog.
class FakeFileDialogs final : public FileDialogs {
public:
    void chooseSavePath(const QString &suggestedName, const QString &extension,
                        PlatformCallback<std::optional<QString>> done) override {
        asked << suggestedName + u'|' + extension;
        done(savePath);
    }
    void chooseOpenPath(const QString &extension, PlatformCallback<std::optional<QString>> done) override {
        asked << extension;
        done(openPath);
    }

    void chooseImagePath(PlatformCallback<std::optional<QString>> done) override {
        asked << QStringLiteral("image");
        if (holdImage) {
            pendingImage = std::move(done);
            return;
        }
        done(imagePath);
    }
    // Answers the held image dialog, as a user closing it later would.
    void answerImage(std::optional<QString> path) {
        if (auto done = std::exchange(pendingImage, {})) done(std::move(path));
    }

    std::optional<QString> savePath;
    std::optional<QString> imagePath;
    // The image dialog stays open until `answerImage`.
    bool holdImage = false;
    PlatformCallback<std::optional<QString>> pendingImage;
    std::optional<QString> openPath;
    QStringList asked;
};
