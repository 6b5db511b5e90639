#include "features/knowledge_base/presentation/editor/blocks/plain_block_text_field.h"

#include "shared/widgets/animated_squeeze_caret.h"
#include "shared/widgets/squeeze_caret_field.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

PlainBlockTextField::PlainBlockTextField(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_edit = new QPlainTextEdit;
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setTabChangesFocus(false);
    m_edit->document()->setDocumentMargin(0);
    m_edit->setStyleSheet(editorStyleSheet());
    m_field = new SqueezeCaretField(m_edit,
                                    {.style = m_options.style,
                                     .caretColor = m_options.caretColor,
                                     .caretHeight = m_options.caretHeight,
                                     .hintText = m_options.hint,
                                     .hintStyle = m_options.hintStyle},
                                    this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_field);
    setFocusProxy(m_edit);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!m_applying) emit textEdited(m_edit->toPlainText());
    });
    // Lines wrap anew at another width; the height follows without an edit.
    connect(m_edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &PlainBlockTextField::fitHeight);
    // The interface scale reaches the editor's font through its style sheet, after the field was
    // built: a block opened at another scale than 1 would otherwise keep its lines' old height.
    m_edit->installEventFilter(this);
    fitHeight();
}

QString PlainBlockTextField::text() const {
    return m_edit->toPlainText();
}

void PlainBlockTextField::setHint(const QString &hint) {
    m_field->setHintText(hint);
}

QString PlainBlockTextField::editorStyleSheet() const {
    // The look's rule for every text field names its own colours, which would win over a palette.
    const auto rgba = [](const QColor &color) { return color.name(QColor::HexArgb); };
    QString rules = QStringLiteral("background: transparent; border: none; padding: 0;");
    if (m_options.style.color.isValid())
        rules += QStringLiteral(" color: %1;").arg(rgba(m_options.style.color));
    if (m_options.selectionFill.isValid())
        rules += QStringLiteral(" selection-background-color: %1;").arg(rgba(m_options.selectionFill));
    if (m_options.selectionInk.isValid())
        rules += QStringLiteral(" selection-color: %1;").arg(rgba(m_options.selectionInk));
    return QStringLiteral("QPlainTextEdit { %1 }").arg(rules);
}

void PlainBlockTextField::setColors(const QColor &text, const QColor &hint, const QColor &caret) {
    m_options.style = m_options.style.withColor(text);
    m_field->setEditorStyleSheet(editorStyleSheet());
    m_field->setHintStyle(m_options.style.withColor(hint));
    auto caretOptions = m_field->caret()->options();
    caretOptions.color = caret;
    m_field->caret()->setOptions(caretOptions);
}

void PlainBlockTextField::setBlockText(const QString &text) {
    if (m_edit->toPlainText() == text) return;
    QTextCursor cursor = m_edit->textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    m_applying = true;
    m_edit->setPlainText(text);
    m_applying = false;
    const int length = int(text.size());
    QTextCursor restored(m_edit->document());
    restored.setPosition(std::clamp(anchor, 0, length));
    restored.setPosition(std::clamp(position, 0, length), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(restored);
}

int PlainBlockTextField::heightForWidth(int) const {
    // A plain text document measures itself in visual lines, wrapped ones included.
    const double lines = std::max<double>(m_options.minLines, m_edit->document()->size().height());
    return int(std::ceil(lines * QFontMetricsF(m_edit->font()).lineSpacing())) + ipx(2);
}

void PlainBlockTextField::fitHeight() {
    // A fixed height reaches the enclosing layouts as this field's minimum, so the block grows
    // with its text wherever it sits.
    const int height = heightForWidth(width());
    if (minimumHeight() != height || maximumHeight() != height) {
        setFixedHeight(height);
    }
}

bool PlainBlockTextField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_edit && event->type() == QEvent::FontChange) fitHeight();
    return KitWidget::eventFilter(watched, event);
}

void PlainBlockTextField::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    fitHeight();
}
