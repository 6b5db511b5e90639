/*
 * Shows a callout as a rounded, tinted panel with an emoji, an editable text field and a close
 * mark, and turns what the user does into signals. A block handed in fills the field; typing emits
 * a changed copy while the stored block stays as it was, so the owner has to hand the new one
 * back. Emoji, hint and accent come from one lookup by variant, used both for the field and for
 * painting. The close mark is no widget: one rectangle serves its painting, the cursor and the
 * clicks.
 */
#include "features/knowledge_base/presentation/editor/blocks/callout_block_view.h"

#include "app/theme/fade_level.h"
#include "features/knowledge_base/presentation/editor/blocks/plain_block_text_field.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "shared/widgets/icon_fonts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr double kOuter = 8;
constexpr double kEmojiBox = 28;
constexpr double kClose = 32;

QFont emojiFont(double pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(qRound(pixelSize));
    return font;
}
} // namespace

CalloutBlockView::Look CalloutBlockView::lookOf(CalloutVariant variant, const AppLocalizations &l10n,
                                                const AppColors &colors) {
    switch (variant) {
    case CalloutVariant::info:
        return {QStringLiteral("💡"), l10n.knowledgeCalloutInfoHint(), colors.accentBlue};
    case CalloutVariant::warning:
        // U+FE0F asks for the colour emoji form of U+26A0, which may otherwise be drawn as a plain
        // text symbol.
        return {QString::fromUtf16(u"\u26A0\uFE0F"), l10n.knowledgeCalloutWarningHint(), colors.warning};
    case CalloutVariant::success:
        return {QStringLiteral("✅"), l10n.knowledgeCalloutSuccessHint(), colors.success};
    case CalloutVariant::error:
        return {QStringLiteral("❌"), l10n.knowledgeCalloutErrorHint(), colors.error};
    }
    // Reached just for a value outside the cases above: empty texts and an invalid colour.
    return {};
}

CalloutBlockView::CalloutBlockView(QWidget *parent) : KitWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMouseTracking(true);
    auto *row = new QHBoxLayout(this);
    // Room for the panel's padding, the emoji on the left and the close button on the right.
    row->setContentsMargins(ipx(12 + kEmojiBox + 8 - 8), ipx(kOuter + 12), ipx(8 + kClose), ipx(kOuter + 12));
    m_field = new PlainBlockTextField({.style = theme().text.bodyLarge,
                                       .caretColor = colors().textSecondary,
                                       .caretHeight = 18,
                                       .minLines = 1},
                                      this);
    row->addWidget(m_field);
    connect(m_field, &PlainBlockTextField::textEdited, this, [this](const QString &text) {
        if (m_block) emit changed(m_block->copyWith(text));
    });
    applyLook();
}

void CalloutBlockView::setBlock(std::shared_ptr<const CalloutBlock> block) {
    // Compared before the move below replaces the old block. A missing block on either side counts
    // as a change, so the first block gets its own hint even if it is an info one.
    const bool variantChanged = !m_block || !block || m_block->variant() != block->variant();
    m_block = std::move(block);
    if (m_block) m_field->setBlockText(m_block->text());
    if (variantChanged) applyLook();
    update();
}

void CalloutBlockView::applyLook() {
    const Look look = lookOf(m_block ? m_block->variant() : CalloutVariant::info, *l10n(), colors());
    m_field->setHint(look.hint);
    const QColor ink = colors().textSecondary;
    m_field->setColors(ink, faded(ink, FadeLevel::soft), ink);
    // At scale 1 the left margin is 12 + 28 + 8 = 48, clearing the emoji, and the right one 8 + 32
    // = 40, where the close button begins.
    layout()->setContentsMargins(ipx(12 + kEmojiBox + 8), ipx(kOuter + 12), ipx(8 + kClose),
                                 ipx(kOuter + 12));
}

// Margins and field colours are stored values, not looked up while painting, so they have to be
// worked out again here.
void CalloutBlockView::environmentChanged() {
    KitWidget::environmentChanged();
    applyLook();
}

void CalloutBlockView::retranslate() {
    applyLook();
}

QRectF CalloutBlockView::closeButtonRect() const {
    // At the top of the row, as the text's first line is.
    return QRectF(width() - px(8) - px(kClose), px(kOuter + 12), px(kClose), px(kClose));
}

void CalloutBlockView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look = lookOf(m_block ? m_block->variant() : CalloutVariant::info, *l10n(), colors());
    // Moved in by half the 1-unit border, so the stroke is not cut off at the widget's edge;
    // kOuter stays free above and below.
    const QRectF panel =
        QRectF(rect()).adjusted(px(0.5), px(kOuter) + px(0.5), -px(0.5), -px(kOuter) - px(0.5));
    QPainterPath shape;
    shape.addRoundedRect(panel, px(12), px(12));
    painter.fillPath(shape, faded(look.accent, FadeLevel::wash));
    painter.setPen(QPen(faded(look.accent, FadeLevel::tint), px(1)));
    painter.drawPath(shape);
    painter.setFont(emojiFont(px(20)));
    painter.setPen(colors().textSecondary);
    painter.drawText(QRectF(px(12), px(kOuter + 12 + 2) - px(4), px(kEmojiBox), px(kEmojiBox)),
                     Qt::AlignCenter, look.emoji);
    // The 18-unit mark is centred in the 32-unit button, so the clickable area reaches 7 units
    // past it on each side.
    IconFonts::paint(painter,
                     QRectF(closeButtonRect().center() - QPointF(px(9), px(9)), QSizeF(px(18), px(18))),
                     EditorIcons::kClose, faded(colors().textSecondary, FadeLevel::half), px(18));
}

void CalloutBlockView::mouseMoveEvent(QMouseEvent *event) {
    setCursor(closeButtonRect().contains(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CalloutBlockView::mousePressEvent(QMouseEvent *event) {
    // Accepting keeps Qt from passing the press on to the parent widget.
    event->accept();
    if (event->button() == Qt::LeftButton) m_closePressed = closeButtonRect().contains(event->position());
}

void CalloutBlockView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // The exchange comes first so that a release anywhere clears the press; letting go off the
    // button cancels the deletion.
    if (std::exchange(m_closePressed, false) && closeButtonRect().contains(event->position())) {
        emit deleteRequested();
    }
}
