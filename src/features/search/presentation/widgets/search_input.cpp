/*
 * Draws the search box and turns typing and keys into signals. The text is edited in a `QLineEdit`
 * inside a `SqueezeCaretField`, while the box, the magnifier and the clear button are painted here
 * rather than being widgets of their own. Changes of text leave as `queryChanged`; an event filter
 * on the line edit takes the arrows and Enter for moving through and opening the hits, so the
 * focus can stay in the field meanwhile.
 */
#include "features/search/presentation/widgets/search_input.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/squeeze_caret_field.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr double kHeight = 48;
constexpr double kTextStart = 46;
constexpr double kClearWidth = 44;
constexpr AppIcon kSearch = AppIcon::round(0xE8B6);
constexpr AppIcon kClose = AppIcon::round(0xE5CD);
} // namespace

SearchInput::SearchInput(const QString &hint, QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("SearchInput"));
    m_line = new QLineEdit;
    m_line->setObjectName(QStringLiteral("searchField"));
    m_line->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    m_field = new SqueezeCaretField(m_line,
                                    {.style = theme().text.bodyLarge,
                                     .caretColor = colors().textPrimary,
                                     .caretHeight = 20,
                                     .hintText = hint,
                                     .hintStyle = theme().text.bodyLarge.withColor(colors().textTertiary)},
                                    this);
    // Focus given to this widget lands in the line edit, so callers need not know about it.
    setFocusProxy(m_line);
    m_line->installEventFilter(this);
    // Runs for every change of the text, including a clear from the button or from `clear()`, so
    // both need no signal of their own.
    connect(m_line, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The clear button comes and goes; the text is the field's own to repaint.
        if (text.isEmpty() != m_clearButtonHidden) {
            m_clearButtonHidden = text.isEmpty();
            update();
        }
        emit queryChanged(text);
    });
    applyLook();
}

// Colours and text style are copied into the field and its caret, so they have to be handed over
// again whenever the look changes.
void SearchInput::applyLook() {
    m_field->caret()->setOptions({.color = colors().textPrimary,
                                  .height = 20,
                                  .width = 2,
                                  .blinkPeriod = std::chrono::milliseconds(600),
                                  .padding = {}});
    m_field->setHintStyle(theme().text.bodyLarge.withColor(colors().textTertiary));
}

QSize SearchInput::sizeHint() const {
    return QSize(ipx(320), ipx(kHeight));
}

void SearchInput::setHint(const QString &hint) {
    m_field->setHintText(hint);
}

QString SearchInput::hint() const {
    return m_field->hintText();
}

void SearchInput::setOnPanelSurface(bool onPanelSurface) {
    if (onPanelSurface == m_onPanelSurface) return;
    m_onPanelSurface = onPanelSurface;
    // The attribute promises Qt that each paint covers the whole area, so nothing is drawn behind
    // this widget first. It may be on only while `paintEvent` fills the panel colour, which hangs
    // on the same flag.
    setAttribute(Qt::WA_OpaquePaintEvent, onPanelSurface);
    update();
}

// Empty while there is no text, which serves both users: nothing is painted, and no press can fall
// inside it.
QRectF SearchInput::clearButtonRect() const {
    if (m_line->text().isEmpty()) return {};
    return QRectF(width() - px(kClearWidth), 0, px(kClearWidth), height());
}

void SearchInput::clear() {
    m_line->clear();
}

void SearchInput::placeField() {
    // The clear button's width is kept free even while it is hidden, so the text does not shift
    // when it appears. At a scale of 1, a width of 320 leaves the field 320 - 46 - 44 = 230.
    m_field->setGeometry(ipx(kTextStart), 0, std::max(0, width() - ipx(kTextStart) - ipx(kClearWidth)),
                         height());
}

void SearchInput::resizeEvent(QResizeEvent *) {
    placeField();
}

void SearchInput::environmentChanged() {
    applyLook();
    placeField();
    KitWidget::environmentChanged();
}

void SearchInput::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    // Comes before the rounded box, whose corners leave bits of the area bare.
    if (m_onPanelSurface) painter.fillRect(event->rect(), colors().panelSurface);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half the pen's width, so that the outline, which is drawn centred on the edge,
    // is not cut off by the widget's bounds.
    const QRectF box = QRectF(rect()).adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5));
    painter.setBrush(colors().surface);
    painter.setPen(
        QPen(m_line->hasFocus() ? faded(theme().accent, FadeLevel::half) : colors().border, px(1)));
    painter.drawRoundedRect(box, px(12), px(12));
    IconFonts::paint(painter, QRectF(px(12), 0, px(22), height()), kSearch, colors().textTertiary, px(22));
    if (const QRectF clear = clearButtonRect(); !clear.isEmpty())
        IconFonts::paint(painter, clear, kClose, colors().textTertiary, px(18));
}

void SearchInput::mousePressEvent(QMouseEvent *event) {
    if (clearButtonRect().contains(event->position())) {
        m_line->clear();
        // A press on the button keeps the user typing: the field takes the focus again after the
        // text is gone.
        m_line->setFocus(Qt::MouseFocusReason);
        return;
    }
    m_line->setFocus(Qt::MouseFocusReason);
}

bool SearchInput::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_line) return false;
    // The outline's colour depends on the line edit's focus, and a child's focus change does not
    // by itself repaint this widget.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    if (event->type() != QEvent::KeyPress) return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Down:
        emit moveHighlight(1);
        // True keeps the key from the line edit; any key not listed here goes on to it as usual.
        return true;
    case Qt::Key_Up:
        emit moveHighlight(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit activateHighlight();
        return true;
    default:
        return false;
    }
}
