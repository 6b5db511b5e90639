#include "features/knowledge_base/presentation/widgets/knowledge_card.h"

#include "shared/utils/icon_names.h"
#include "shared/widgets/content_preview_card.h"
#include "shared/widgets/controls/tag_chip.h"
#include "shared/widgets/shortcut_key.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>

KnowledgeCard::KnowledgeCard(KnowledgeItem item, std::optional<Tag> tag, std::function<void()> onTap,
                             QWidget *parent)
    : KitWidget(parent), m_item(std::move(item)), m_tag(std::move(tag)), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("knowledgeCard_") + m_item.id());
    build(m_item.preview());
}

QString KnowledgeCard::preview() const {
    return m_card ? m_card->content().preview : QString();
}

void KnowledgeCard::build(const QString &preview) {
    if (m_card && m_card->content().preview == preview) return;
    delete m_card;
    QWidget *chip = m_tag ? new TagChip(*m_tag) : nullptr;
    m_card = new ContentPreviewCard(
        ContentPreviewCard::Content{
            .title = m_item.title(),
            .icon = IconNames::iconFromName(m_item.iconName()).value_or(AppIcons::kSchool),
            .preview = preview,
            .titleOnly = false,
            .onTap =
                [this] {
                    if (m_onTap) m_onTap();
                },
        },
        chip, this);
    m_card->installEventFilter(this);
    m_card->setGeometry(rect());
    m_card->show();
}

void KnowledgeCard::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    if (m_card) m_card->setGeometry(rect());
}

// The card fills this widget, so it takes the pointer and the keys; whoever holds this widget
// (a reorderable cell) hears them here as well, at the same positions.
bool KnowledgeCard::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    // A card being replaced still reports (Leave, Destroy) while m_card points at it; reading m_card
    // as a card is then undefined, so only the events a live card gets come to the comparison.
    const bool handled = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                         type == QEvent::MouseButtonRelease || type == QEvent::Wheel ||
                         type == QEvent::KeyPress;
    if (!handled || watched != m_card) return false;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel: {
        std::unique_ptr<QEvent> copy(event->clone());
        QCoreApplication::sendEvent(this, copy.get());
        return false;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (ShortcutKey::of(*key) == Qt::Key_F && key->modifiers() == Qt::NoModifier && m_onToggleFavorite) {
            m_onToggleFavorite();
            return true;
        }
        // Otherwise only the reorder chord: Alt+Shift and an arrow.
        if (key->modifiers() != (Qt::AltModifier | Qt::ShiftModifier)) return false;
        std::unique_ptr<QEvent> copy(event->clone());
        QCoreApplication::sendEvent(this, copy.get());
        return true;
    }
    default:
        return false;
    }
}

void KnowledgeCard::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

void KnowledgeCard::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
}

void KnowledgeCard::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
}

void KnowledgeCard::wheelEvent(QWheelEvent *event) {
    // A card has no use for the wheel: it goes on to what holds the card (a grid, a list) and
    // scrolls that, wherever the pointer rests.
    event->ignore();
}
