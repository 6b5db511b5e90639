/*
 * Paints a centred title and keeps one optional button just below the middle. Texts are held as
 * functions of the catalogue: the title is evaluated at each paint, the button's again in
 * `retranslate`. Whether `m_dialogSize` is set decides between the page and dialog looks.
 */
#include "app/placeholders/placeholder_page.h"

#include <QPainter>
#include <QPushButton>

PlaceholderPage::PlaceholderPage(QString name, Text title, QWidget *parent)
    : KitWidget(parent), m_name(std::move(name)), m_title(std::move(title)) {
    setObjectName(m_name);
    // True only while `paintEvent` fills the whole rectangle; `showAsDialog` ends both together.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString PlaceholderPage::title() const {
    return m_title(*l10n());
}

// Call at most once: `m_action` follows just the latest button for placing and translating.
QPushButton *PlaceholderPage::addAction(Text text, std::function<void()> onClick) {
    m_actionText = std::move(text);
    m_action = new QPushButton(m_actionText(*l10n()), this);
    m_action->setObjectName(QStringLiteral("placeholderAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    connect(m_action, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    placeAction();
    // A child added to a page already on screen stays hidden until shown, so it is placed first.
    m_action->show();
    return m_action;
}

void PlaceholderPage::showAsDialog(QSizeF logicalSize) {
    m_dialogSize = logicalSize;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    updateGeometry();
    update();
}

QSize PlaceholderPage::sizeHint() const {
    if (!m_dialogSize) return KitWidget::sizeHint();
    return QSize(ipx(m_dialogSize->width()), ipx(m_dialogSize->height()));
}

void PlaceholderPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (!m_dialogSize) painter.fillRect(rect(), colors().background);
    const TextStyle style = m_dialogSize ? theme().components.dialogTitle : theme().text.titleLarge;
    painter.setPen(m_dialogSize ? style.color : colors().textSecondary);
    painter.setFont(fontFor(style));
    // A button shortens the text area from below, which lifts the title. At a height of 400 and a
    // scale of 1, the title centres at 172 and the button starts at 208.
    painter.drawText(rect().adjusted(0, 0, 0, m_action ? -ipx(56) : 0), Qt::AlignCenter, title());
}

void PlaceholderPage::resizeEvent(QResizeEvent *) {
    placeAction();
}

void PlaceholderPage::environmentChanged() {
    placeAction();
    update();
}

void PlaceholderPage::retranslate() {
    if (m_action) m_action->setText(m_actionText(*l10n()));
}

void PlaceholderPage::placeAction() {
    if (!m_action) return;
    m_action->adjustSize();
    const QSize size = m_action->sizeHint();
    m_action->setGeometry((width() - size.width()) / 2, height() / 2 + ipx(8), size.width(), size.height());
}
