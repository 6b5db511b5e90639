#include "shared/widgets/ui_scope.h"

#include "shared/utils/ui_scale.h"
#include "shared/utils/window_size_class.h"

#include <QApplication>
#include <QPainter>

QEvent::Type UiScope::environmentChangeEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

UiScope::UiScope(QWidget *parent) : QWidget(parent) {}

void UiScope::setContent(QWidget *content) {
    m_content = content;
    if (!content) return;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
}

void UiScope::setTheme(const AppTheme &theme) {
    if (m_theme == theme) return;
    m_theme = theme;
    announce();
}

void UiScope::setScale(double scale) {
    const double sane = UiScale::sanitize(scale);
    if (m_scale == sane) return;
    m_scale = sane;
    announce();
}

void UiScope::announce() {
    update();
    for (QWidget *child : findChildren<QWidget *>()) {
        QEvent event(environmentChangeEvent());
        QApplication::sendEvent(child, &event);
    }
}

const AppTheme &UiScope::themeFor(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const auto *scope = qobject_cast<const UiScope *>(w); scope && scope->m_theme)
            return *scope->m_theme;
    static const AppTheme light = AppThemeBuilder::lightTheme();
    return light;
}

double UiScope::scaleFor(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const auto *scope = qobject_cast<const UiScope *>(w); scope && scope->m_scale)
            return *scope->m_scale;
    return 1.0;
}

double UiScope::logicalWidthFor(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const auto *scope = qobject_cast<const UiScope *>(w); scope && scope->m_scale)
            return scope->width() / *scope->m_scale;
    return widget ? widget->window()->width() : 0;
}

void UiScope::resizeEvent(QResizeEvent *) {
    if (m_content) m_content->setGeometry(rect());
    if (!m_scale) return;
    // Size checks below read the scaled width; tell them only when an answer changes, not on
    // every pixel of a window resize.
    const double width = this->width() / *m_scale;
    const auto answers =
        std::pair(ResponsiveUtils::sizeClassFor(width), ResponsiveUtils::isDesktopOverlay(width));
    if (answers == m_widthAnswers) return;
    m_widthAnswers = answers;
    announce();
}

void UiScope::paintEvent(QPaintEvent *) {
    if (!m_theme) return;
    QPainter painter(this);
    painter.fillRect(rect(), m_theme->colors.background);
}
