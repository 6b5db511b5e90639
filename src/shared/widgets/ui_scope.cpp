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
    applyStandardLook();
    announce();
}

void UiScope::setScale(double scale) {
    const double sane = UiScale::sanitize(scale);
    if (m_scale == sane) return;
    m_scale = sane;
    applyStandardLook();
    announce();
}

bool UiScope::event(QEvent *event) {
    // A scope above changed its look, or this one moved under another: itself, or with a page
    // built apart and put into the window later, which tells only the page it moved.
    if (event->type() == environmentChangeEvent() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show)
        applyStandardLook();
    return QWidget::event(event);
}

void UiScope::applyStandardLook() {
    // A scope that sets neither look nor scale inherits both from the scope above.
    if (!m_theme && !m_scale) return;
    const AppTheme &look = themeFor(this);
    const double scale = scaleFor(this);
    const QString sheet = look.styleSheet(scale);
    // Re-styling repolishes the whole subtree; most announcements change nothing here.
    if (sheet == styleSheet()) return;
    // Qt keeps a parsed sheet of an unpolished widget after the sheet changes; polished, the
    // change clears it and repolishes the subtree.
    ensurePolished();
    setPalette(look.palette());
    setFont(look.text.bodyMedium.font(scale));
    setStyleSheet(sheet);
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
