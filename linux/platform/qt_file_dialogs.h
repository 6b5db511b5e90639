/*
 * Declares the blocking file pickers, each reporting a path or nullopt through its callback.
 */
#pragma once

#include "core/platform/file_dialogs.h"

#include <QPointer>
#include <QWidget>

// Modal Qt file dialogs over `parent`.
class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget *parent) : m_parent(parent) {}

    void chooseSavePath(const QString &suggestedName, const QString &extension,
                        PlatformCallback<std::optional<QString>> done) override;
    void chooseOpenPath(const QString &extension, PlatformCallback<std::optional<QString>> done) override;
    void chooseImagePath(PlatformCallback<std::optional<QString>> done) override;

private:
    // Becomes null when the widget is destroyed, so a later dialog opens without a parent.
    QPointer<QWidget> m_parent;
};
