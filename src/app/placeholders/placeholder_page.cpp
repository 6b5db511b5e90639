#include "app/placeholders/placeholder_page.h"

#include <QPainter>
#include <QPushButton>

PlaceholderPage::PlaceholderPage(QString name, QWidget *parent) : KitWidget(parent), m_name(std::move(name)) {
    setObjectName(m_name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPushButton *PlaceholderPage::addAction(const QString &text, std::function<void()> onClick) {
    m_action = new QPushButton(text, this);
    m_action->setObjectName(QStringLiteral("placeholderAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    connect(m_action, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    placeAction();
    m_action->show();
    return m_action;
}

void PlaceholderPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
    painter.setPen(colors().textSecondary);
    painter.setFont(fontFor(theme().text.titleLarge));
    painter.drawText(rect().adjusted(0, 0, 0, m_action ? -ipx(56) : 0), Qt::AlignCenter, m_name);
}

void PlaceholderPage::resizeEvent(QResizeEvent *) {
    placeAction();
}

void PlaceholderPage::environmentChanged() {
    placeAction();
    update();
}

void PlaceholderPage::placeAction() {
    if (!m_action) return;
    m_action->adjustSize();
    const QSize size = m_action->sizeHint();
    m_action->setGeometry((width() - size.width()) / 2, height() / 2 + ipx(8), size.width(), size.height());
}
