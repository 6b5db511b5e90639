/*
 * Shows a code block as a dark panel: a painted header with the language and a close mark, and
 * below it a real text field in the system's fixed-width font. Setting a block fills the field,
 * and typing emits a copy with the new code; the stored block changes when the owner sets the next
 * one. The header is paint alone, so the field's top margin and the painted band both take their
 * height from one function and must keep doing so. The close mark's rectangle is likewise shared
 * by painting, cursor and clicks.
 */
#include "features/knowledge_base/presentation/editor/blocks/code_block_view.h"

#include "app/theme/fade_level.h"
#include "features/knowledge_base/presentation/editor/blocks/plain_block_text_field.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

namespace {
constexpr double kOuter = 8;
// The header's padding around its 28 px close button.
constexpr double kHeaderPadX = 12;
constexpr double kHeaderPadY = 8;
constexpr double kClose = 28;
// The panel is dark in every look; its colours are its own.
const QColor kBorder = QColor::fromRgba(0x1AFFFFFF);
const QColor kHeaderFill = QColor::fromRgba(0x0DFFFFFF);
const QColor kHeaderInk = QColor::fromRgba(0x66FFFFFF);
const QColor kCodeInk = QColor::fromRgba(0xFFE2E8F0);
const QColor kHintInk = QColor::fromRgba(0x33FFFFFF);

QString monospaceFamily() {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

// At scale 1 this is 28 + 2 * 8 = 44.
double headerHeight(double scale) {
    return (kClose + 2 * kHeaderPadY) * scale;
}
} // namespace

CodeBlockView::CodeBlockView(QWidget *parent) : KitWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMouseTracking(true);
    TextStyle code = theme().text.bodyMedium.withSize(14).withColor(kCodeInk).withFamily(monospaceFamily());
    code.lineHeight = 1.6;
    // Taken from the code style after its line height is set, so the hint's lines stand where
    // typed lines will.
    TextStyle hint = code.withColor(kHintInk);
    auto *row = new QHBoxLayout(this);
    m_field = new PlainBlockTextField({.style = code,
                                       .caretColor = Qt::white,
                                       .caretHeight = 16,
                                       .hintStyle = hint,
                                       .minLines = 2,
                                       .selectionFill = faded(kCodeInk, FadeLevel::tint),
                                       .selectionInk = kCodeInk},
                                      this);
    row->addWidget(m_field);
    connect(m_field, &PlainBlockTextField::textEdited, this, [this](const QString &text) {
        // Edits before the first block have nothing to be copied from and are dropped.
        if (m_block) emit changed(m_block->copyWith(text));
    });
    // Both also run on later changes of environment or language; called here, they give the field
    // its place and hint from the start.
    placeField();
    retranslate();
}

// At scale 1 the text starts 8 + 44 + 8 = 60 units down and ends 20 above the bottom edge. A field
// placed without the header's height would cover the label and the close mark.
void CodeBlockView::placeField() {
    // Below the header as painted at this scale, with the body's padding around it.
    layout()->setContentsMargins(ipx(12), ipx(kOuter) + int(headerHeight(scale())) + ipx(8), ipx(12),
                                 ipx(kOuter + 12));
}

void CodeBlockView::environmentChanged() {
    KitWidget::environmentChanged();
    placeField();
}

void CodeBlockView::retranslate() {
    m_field->setHint(l10n()->knowledgeCodeHint());
}

void CodeBlockView::setBlock(std::shared_ptr<const CodeBlock> block) {
    m_block = std::move(block);
    if (m_block) m_field->setBlockText(m_block->code());
    // The field repaints itself; this is for the header, whose label may have changed with the
    // block.
    update();
}

QString CodeBlockView::headerLabel() const {
    return m_block && !m_block->language().isEmpty() ? m_block->language() : QStringLiteral("code");
}

// The top is the outer gap plus the header's padding, 8 + 8 = 16, and the right edge stays 12
// units from the widget's. In a widget 400 wide at scale 1 the button spans 360 to 388.
QRectF CodeBlockView::closeButtonRect() const {
    return QRectF(width() - px(kHeaderPadX) - px(kClose), px(kOuter + kHeaderPadY), px(kClose), px(kClose));
}

void CodeBlockView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel =
        QRectF(rect()).adjusted(px(0.5), px(kOuter) + px(0.5), -px(0.5), -px(kOuter) - px(0.5));
    QPainterPath shape;
    shape.addRoundedRect(panel, px(12), px(12));
    painter.fillPath(shape, QColor::fromRgba(kPanel));
    const QRectF header(panel.left(), panel.top(), panel.width(), headerHeight(scale()));
    // Rounded at the top only; its bottom edge meets the code.
    QPainterPath headerShape;
    headerShape.addRoundedRect(header, px(8), px(8));
    // Covers the lower half of the rounded band, squaring its bottom corners.
    headerShape.addRect(header.adjusted(0, header.height() / 2, 0, 0));
    // The two shapes overlap; under the default odd-even rule the overlap would be left unfilled.
    headerShape.setFillRule(Qt::WindingFill);
    painter.save();
    // The panel's corners have a radius of 12 against the header's 8, so without the clip the
    // header would show outside them. The clip is undone before the border is drawn, which would
    // otherwise lose its outer half.
    painter.setClipPath(shape);
    painter.fillPath(headerShape, kHeaderFill);
    painter.restore();
    painter.setPen(QPen(kBorder, px(1)));
    painter.drawPath(shape);
    const double iconTop = header.center().y() - px(7);
    IconFonts::paint(painter, QRectF(header.left() + px(kHeaderPadX), iconTop, px(14), px(14)),
                     EditorIcons::kCode, kHeaderInk, px(14));
    QFont label(monospaceFamily());
    label.setPixelSize(ipx(12));
    label.setWeight(QFont::Medium);
    painter.setFont(label);
    painter.setPen(kHeaderInk);
    // Starts 12 + 14 + 6 = 32 units in, past the icon, and ends 48 before the header's right edge,
    // so a long language name stops short of the close button.
    painter.drawText(QRectF(header.left() + px(kHeaderPadX + 14 + 6), header.top(), header.width() - px(80),
                            header.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, headerLabel());
    IconFonts::paint(painter,
                     QRectF(closeButtonRect().center() - QPointF(px(8), px(8)), QSizeF(px(16), px(16))),
                     EditorIcons::kClose, kHeaderInk, px(16));
}

void CodeBlockView::mouseMoveEvent(QMouseEvent *event) {
    setCursor(closeButtonRect().contains(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CodeBlockView::mousePressEvent(QMouseEvent *event) {
    event->accept();
    // Remembers where the left press began; other buttons leave this state alone.
    if (event->button() == Qt::LeftButton) m_closePressed = closeButtonRect().contains(event->position());
}

void CodeBlockView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // Clearing the flag in the test itself means a press can lead to one deletion at most, and a
    // release outside the button forgets it.
    if (std::exchange(m_closePressed, false) && closeButtonRect().contains(event->position())) {
        emit deleteRequested();
    }
}
