#include "features/settings/presentation/widgets/settings_page/sections/settings_section_host.h"

#include "shared/widgets/focus_path.h"

#include <QApplication>
#include <QVBoxLayout>

SettingsSectionHost::SettingsSectionHost(bool desktop, QWidget *parent)
    : KitWidget(parent), m_desktop(desktop) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void SettingsSectionHost::rebuild() {
    // A choice made from a row (a menu, a switch) rebuilds the rows: the keyboard stays on that
    // row's successor rather than falling to whatever follows in the window, or to nothing.
    const QStringList focused = FocusPath::of(m_content);
    if (!focused.isEmpty()) QApplication::focusWidget()->clearFocus();
    QWidget *next = build();
    if (m_content) {
        // The layout hands back the old widget's item; it is ours to delete.
        delete layout()->replaceWidget(m_content, next);
        // Deleted later: a rebuild may start from a handler of the old content. Out of the tree
        // at once, so nothing finds it meanwhile.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    } else {
        layout()->addWidget(next);
    }
    m_content = next;
    FocusPath::restore(m_content, focused);
}
