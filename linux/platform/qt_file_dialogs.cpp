/*
 * Runs Qt's static file dialogs, which block in a nested event loop until the user closes them, so
 * `done` is called once, before the method returns. A cancelled dialog gives an empty path, which
 * is passed on as nullopt.
 */
#include "platform/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>

namespace {
// Takes the extension without its dot: `pdf` gives `PDF (*.pdf)`.
QString filterFor(const QString &extension) {
    return extension.toUpper() + QStringLiteral(" (*.") + extension + QStringLiteral(")");
}
} // namespace

void QtFileDialogs::chooseSavePath(const QString &suggestedName, const QString &extension,
                                   PlatformCallback<std::optional<QString>> done) {
    // The suggested name is joined to the home folder, so the dialog opens there with the name
    // filled in.
    const QString path = QFileDialog::getSaveFileName(
        m_parent, QString(), QDir::home().filePath(suggestedName), filterFor(extension));
    if (path.isEmpty()) return done(std::optional<QString>());
    done(std::optional<QString>(path));
}

void QtFileDialogs::chooseOpenPath(const QString &extension, PlatformCallback<std::optional<QString>> done) {
    const QString path =
        QFileDialog::getOpenFileName(m_parent, QString(), QDir::homePath(), filterFor(extension));
    if (path.isEmpty()) return done(std::optional<QString>());
    done(std::optional<QString>(path));
}

void QtFileDialogs::chooseImagePath(PlatformCallback<std::optional<QString>> done) {
    // Only the patterns: a named filter would show an English word in every language.
    const QString path = QFileDialog::getOpenFileName(
        m_parent, QString(), QDir::homePath(), QStringLiteral("*.png *.jpg *.jpeg *.gif *.webp *.bmp"));
    if (path.isEmpty()) return done(std::optional<QString>());
    done(std::optional<QString>(path));
}
