#include "features/settings/presentation/pages/settings_page.h"

#include "features/settings/presentation/widgets/settings_page/shell/mobile_settings_shell.h"
#include "shared/animations/page_navigator.h"

#include <QKeyEvent>
#include <QPainter>

SettingsPage::SettingsPage(SettingsDependencies dependencies, QWidget *parent)
    : KitWidget(parent), m_shell(new MobileSettingsShell(dependencies, this)) {
    setObjectName(QStringLiteral("SettingsPage"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_shell, &MobileSettingsShell::backRequested, this, &SettingsPage::pop);
}

void SettingsPage::pop() {
    if (auto *navigator = PageNavigator::of(parentWidget())) navigator->pop();
}

void SettingsPage::paintEvent(QPaintEvent *) {
    // The card colour is a wash in the dark looks: it needs the page beneath it.
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
    painter.fillRect(rect(), colors().cardFill);
}

void SettingsPage::resizeEvent(QResizeEvent *) {
    m_shell->setGeometry(rect());
}

void SettingsPage::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        pop();
        return;
    }
    KitWidget::keyPressEvent(event);
}
