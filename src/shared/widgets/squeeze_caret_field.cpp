/*
 * Wraps a line or text editor, hides its own caret and stacks a hint, optional overlays and an
 * animated caret over it. The editor remains the owner of the text; the hint layer reads it at
 * each paint to decide whether to draw. Fonts reach the editor through applyTextStyle, which adds
 * a rule to the caller's style sheet, and all geometry goes through placeLayers. Both run at the
 * end of construction and again when the style or environment changes; placeLayers also follows
 * resizes of the field and moves of the editor.
 */
#include "shared/widgets/squeeze_caret_field.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/painted_layer.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyle>
#include <QTextEdit>

namespace {

// QLineEdit has no setter for its caret width and takes it from the style, so the width is set to
// 0 here; other metrics pass through.
class NoCaretStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override {
        if (metric == PM_TextCursorWidth) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// QPlainTextEdit does not derive from QTextEdit, so each needs its own cast. An editor of another
// type counts as empty, and its hint stays visible.
QString editorText(const QWidget *editor) {
    if (auto *line = qobject_cast<const QLineEdit *>(editor)) return line->text();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(editor)) return plain->toPlainText();
    if (auto *rich = qobject_cast<const QTextEdit *>(editor)) return rich->toPlainText();
    return {};
}

} // namespace

void SqueezeCaretField::hideNativeCaret(QWidget *editor) {
    auto *style = new NoCaretStyle;
    // QWidget::setStyle does not take ownership, so the editor is made the parent to have the
    // style deleted with it.
    style->setParent(editor);
    editor->setStyle(style);
    // The text edits take the width directly as well; a later style change cannot bring it back.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(editor)) plain->setCursorWidth(0);
    if (auto *rich = qobject_cast<QTextEdit *>(editor)) rich->setCursorWidth(0);
}

// The caller's style sheet is saved before applyTextStyle changes it. Each later restyling starts
// from this copy, so the field's rules do not pile up.
SqueezeCaretField::SqueezeCaretField(QWidget *editor, Options options, QWidget *parent)
    : KitWidget(parent), m_editor(editor), m_options(std::move(options)),
      m_callerStyleSheet(editor->styleSheet()) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    // Focus given to the field goes on to the editor, so callers can treat the field as the input
    // itself.
    setFocusProxy(editor);
    hideNativeCaret(editor);
    editor->installEventFilter(this);

    m_hint = new PaintedLayer(
        [this](QPainter &painter) {
            if (!isHintShown()) return;
            const TextStyle style = hintStyle();
            const QRectF area =
                QRectF(m_hint->rect())
                    .adjusted(px(m_options.padding.left()), px(m_options.padding.top()),
                              -px(m_options.padding.right()), -px(m_options.padding.bottom()));
            // The empty editor's caret marks where its text would start.
            const QRectF at = AnimatedSqueezeCaret::cursorRectangle(m_editor);
            // The caret rectangle is in global coordinates and has to be mapped into the layer
            // before it is compared with `area`.
            const QPointF start = m_hint->mapFromGlobal(at.topLeft());
            const auto *line = qobject_cast<QLineEdit *>(m_editor);
            const bool singleLine = line != nullptr;
            // A centred or right-aligned line shows its hint where its text would stand, not from
            // the empty line's caret onwards.
            const Qt::Alignment horizontal =
                line ? QStyle::visualAlignment(line->layoutDirection(), line->alignment()) &
                           Qt::AlignHorizontal_Mask
                     : Qt::AlignLeft;
            // A left-aligned hint starts at the caret but not before the padding: with the area at
            // 12 and the caret at 15 it starts at 15. Other alignments use the whole area.
            const double left = horizontal == Qt::AlignLeft ? std::max(area.left(), start.x()) : area.left();
            // A single line is centred in the full height, while a multi-line editor shows its
            // hint beside the caret on the first line. A field narrower than its padding gets a
            // width of 0, not a negative one.
            QRectF box(left, singleLine ? area.top() : start.y(), std::max(0.0, area.right() - left),
                       singleLine ? area.height() : at.height());
            painter.setFont(hintFont());
            painter.setPen(style.color.isValid() ? style.color : colors().textTertiary);
            const QString hint =
                QFontMetricsF(painter.font()).elidedText(m_options.hintText, Qt::ElideRight, box.width());
            painter.drawText(box, horizontal | Qt::AlignVCenter, hint);
        },
        this);
    // The layer covers the editor, so clicks have to pass through it to place the cursor.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->setVisible(!m_options.hintText.isEmpty());

    m_caret = new AnimatedSqueezeCaret(editor,
                                       {.color = m_options.caretColor,
                                        .height = m_options.caretHeight,
                                        .width = m_options.caretWidth,
                                        .blinkPeriod = m_options.blinkPeriod,
                                        .padding = m_options.padding},
                                       this);
    // Typing does not show or hide the layer; it only repaints it, and the paint itself checks for
    // text. Without these connections the hint could stay under the first letter.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        connect(line, &QLineEdit::textChanged, m_hint, qOverload<>(&QWidget::update));
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        connect(plain, &QPlainTextEdit::textChanged, m_hint, qOverload<>(&QWidget::update));
    else if (auto *rich = qobject_cast<QTextEdit *>(editor))
        connect(rich, &QTextEdit::textChanged, m_hint, qOverload<>(&QWidget::update));
    // These come last because placeLayers uses both m_hint and m_caret.
    applyTextStyle();
    placeLayers();
}

void SqueezeCaretField::addOverlay(QWidget *overlay) {
    // The field becomes the owner. Setting a parent hides a widget, hence the show() below.
    overlay->setParent(this);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlays.append(overlay);
    overlay->show();
    placeLayers();
}

void SqueezeCaretField::setHintText(const QString &hint) {
    m_options.hintText = hint;
    m_hint->setVisible(!hint.isEmpty());
    m_hint->update();
}

void SqueezeCaretField::setHintStyle(std::optional<TextStyle> style) {
    m_options.hintStyle = std::move(style);
    m_hint->update();
}

void SqueezeCaretField::setTextStyle(const TextStyle &style, double caretHeight) {
    m_options.style = style;
    m_options.caretHeight = caretHeight;
    // Starts from the caret's current options, so its colour, width, blinking and padding survive
    // the change of height.
    AnimatedSqueezeCaret::Options caret = m_caret->options();
    caret.height = caretHeight;
    m_caret->setOptions(caret);
    applyTextStyle();
    placeLayers();
    m_hint->update();
}

void SqueezeCaretField::setEditorStyleSheet(const QString &sheet) {
    // An unchanged sheet is skipped, which saves the editor a full restyling.
    if (sheet == m_callerStyleSheet) return;
    m_callerStyleSheet = sheet;
    applyTextStyle();
}

TextStyle SqueezeCaretField::hintStyle() const {
    // A hint style set by the caller wins; otherwise the text style is used with a softened
    // colour. If that has no valid colour, none is set here and the painting falls back to
    // textTertiary.
    return m_options.hintStyle.value_or(
        m_options.style.color.isValid()
            ? m_options.style.withColor(faded(m_options.style.color, FadeLevel::soft))
            : m_options.style);
}

QFont SqueezeCaretField::hintFont() const {
    return fontFor(hintStyle());
}

bool SqueezeCaretField::isHintShown() const {
    return !m_options.hintText.isEmpty() && editorText(m_editor).isEmpty();
}

QString SqueezeCaretField::text() const {
    return editorText(m_editor);
}

void SqueezeCaretField::applyTextStyle() {
    // The field's style sets the editor's font; the caller's own rules stay.
    const QFont font = fontFor(m_options.style);
    const QString rule = QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3;")
                             .arg(font.family())
                             .arg(font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF()))
                             .arg(m_options.style.weight);
    // The field's rule comes after the caller's sheet, so it wins for the same property at equal
    // specificity. The class name limits it to the editor's type.
    m_editor->setStyleSheet(
        m_callerStyleSheet +
        QStringLiteral("\n%1 { %2 }").arg(QString::fromLatin1(m_editor->metaObject()->className()), rule));
    // A new style sheet can replace the style; keep the caret hidden.
    if (!dynamic_cast<NoCaretStyle *>(m_editor->style())) hideNativeCaret(m_editor);
}

// Each raise() puts a widget above the earlier ones, so the order is hint, overlays in the order
// they were added, then the caret on top. A new layer has to be raised at its proper place here.
void SqueezeCaretField::placeLayers() {
    m_hint->setGeometry(rect());
    m_hint->raise();
    for (QWidget *overlay : m_overlays) {
        overlay->setGeometry(rect());
        overlay->raise();
    }
    m_caret->setGeometry(rect());
    m_caret->raise();
    m_caret->refresh();
}

void SqueezeCaretField::resizeEvent(QResizeEvent *) {
    placeLayers();
}

void SqueezeCaretField::environmentChanged() {
    // fontFor may now give another font, and the style sheet holds its family and size as text, so
    // it is written anew before the layers are placed.
    applyTextStyle();
    placeLayers();
    KitWidget::environmentChanged();
}

// Catches changes of the editor inside the field that come without a resize of the field.
// Returning false lets the editor handle the event as usual.
bool SqueezeCaretField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_editor && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeLayers();
    return false;
}
