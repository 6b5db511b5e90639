#pragma once

#include "core/platform/file_dialogs.h"

#include <QStringList>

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

    std::optional<QString> savePath;
    std::optional<QString> openPath;
    QStringList asked;
};
