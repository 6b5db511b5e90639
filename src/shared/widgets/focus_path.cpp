#include "shared/widgets/focus_path.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace FocusPath {

QStringList of(const QWidget *root) {
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !root || !root->isAncestorOf(focused)) return {};
    QStringList path;
    // Unnamed widgets are skipped: "list", an unnamed box and "edit" give {"list", "edit"}.
    // findChild() searches recursively and bridges the gap.
    for (QWidget *w = focused; w && w != root; w = w->parentWidget())
        if (!w->objectName().isEmpty()) path.prepend(w->objectName());
    return path;
}

void restore(QWidget *root, const QStringList &path, int cursor) {
    if (path.isEmpty() || !root) return;
    QWidget *found = root;
    for (const QString &name : path) {
        QWidget *next = found->findChild<QWidget *>(name);
        if (!next) break;
        found = next;
    }
    if (found == root) return;
    // A container left at the end of the path takes no Tab focus itself, so a control inside it is
    // sought.
    if (!(found->focusPolicy() & Qt::TabFocus)) {
        const auto inside = found->findChildren<QWidget *>();
        const auto control = std::find_if(inside.cbegin(), inside.cend(), [root](QWidget *w) {
            // Visibility is judged relative to `root`, which may itself still be hidden.
            return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(root);
        });
        if (control == inside.cend()) return;
        found = *control;
    }
    found->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(found); line && cursor >= 0) line->setCursorPosition(cursor);
}

} // namespace FocusPath
