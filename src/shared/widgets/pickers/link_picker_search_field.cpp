/*
 * Paints the box, the search icon and the clear button itself and leaves the text to a QLineEdit
 * inside a SqueezeCaretField. The line edit holds the text and the focus; an event filter on it
 * turns focus changes, Down and Enter into signals, and its textChanged is passed on after asking
 * for a repaint. The clear button is no widget but a rectangle from clearButtonRect, which
 * painting and the mouse handlers share.
 */
#include "shared/widgets/pickers/link_picker_search_field.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/squeeze_caret_field.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {
constexpr double kHeight = 44;
constexpr double kTextStart = 48;
constexpr double kClearWidth = 40;
constexpr AppIcon kCloseRounded = AppIcon::round(0xE5CD);
} // namespace

LinkPickerSearchField::LinkPickerSearchField(const QString &hint, QWidget *parent) : KitWidget(parent) {
    m_line = new QLineEdit;
    m_line->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    m_field = new SqueezeCaretField(m_line,
                                    {.style = theme().text.bodyLarge,
                                     .caretColor = colors().textPrimary,
                                     .caretHeight = 18,
                                     .hintText = hint,
                                     .hintStyle = theme().text.bodyMedium.withColor(colors().textTertiary)},
                                    this);
    // Giving this widget the focus gives it to the line edit, so callers need not know about the
    // inner widget.
    setFocusProxy(m_line);
    m_line->installEventFilter(this);
    connect(m_line, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The clear button comes and goes with the text, and it is painted here, not by the line
        // edit.
        update();
        emit textChanged(text);
    });
    applyLook();
}

// Hands over colours taken from the theme at this moment, so it has to run again whenever the
// environment changes.
void LinkPickerSearchField::applyLook() {
    // Padding, not the field's own margins, so the caret's padding and the text start agree.
    m_field->caret()->setOptions({.color = colors().textPrimary,
                                  .height = 18,
                                  .width = 2,
                                  .blinkPeriod = std::chrono::milliseconds(600),
                                  .padding = {}});
    m_field->setHintStyle(theme().text.bodyMedium.withColor(colors().textTertiary));
}

QSize LinkPickerSearchField::sizeHint() const {
    return QSize(ipx(320), ipx(kHeight));
}

QRectF LinkPickerSearchField::clearButtonRect() const {
    // The empty rectangle contains no point, so without text there is neither a button to paint
    // nor one to hit.
    if (m_line->text().isEmpty()) return {};
    return QRectF(width() - px(kClearWidth), 0, px(kClearWidth), height());
}

void LinkPickerSearchField::resizeEvent(QResizeEvent *) {
    // Room for the clear button is kept even while it is hidden, so the text does not shift when
    // it appears. At scale 1 a width of 320 leaves 320 - 48 - 40 = 232; a very narrow field stops
    // at 0.
    m_field->setGeometry(ipx(kTextStart), 0, std::max(0, width() - ipx(kTextStart) - ipx(kClearWidth)),
                         height());
}

void LinkPickerSearchField::environmentChanged() {
    applyLook();
    m_field->setGeometry(ipx(kTextStart), 0, std::max(0, width() - ipx(kTextStart) - ipx(kClearWidth)),
                         height());
    KitWidget::environmentChanged();
}

void LinkPickerSearchField::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so half a pixel of inset keeps the 1 px focus outline inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5));
    painter.setBrush(faded(colors().border, FadeLevel::tint));
    painter.setPen(m_line->hasFocus() ? QPen(faded(theme().primary, FadeLevel::half), px(1)) : Qt::NoPen);
    painter.drawRoundedRect(box, px(12), px(12));
    IconFonts::paint(painter, QRectF(0, 0, px(kTextStart), height()), AppIcons::kSearchRounded,
                     colors().textTertiary, px(20));
    if (const QRectF clear = clearButtonRect(); !clear.isEmpty())
        IconFonts::paint(painter, clear, kCloseRounded, colors().textTertiary, px(18));
}

void LinkPickerSearchField::mousePressEvent(QMouseEvent *event) {
    m_clearPressed = event->button() == Qt::LeftButton && clearButtonRect().contains(event->position());
    // A press anywhere, on the icon or the clear button too, puts the keyboard in the field.
    m_line->setFocus(Qt::MouseFocusReason);
}

void LinkPickerSearchField::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // The button clears on a click, as buttons do: a press that leaves it clears nothing.
    if (std::exchange(m_clearPressed, false) && clearButtonRect().contains(event->position()))
        m_line->clear();
}

bool LinkPickerSearchField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_line) {
        // Qt moves the focus before it sends these events, so a slot that asks the line edit for
        // hasFocus() gets the new state. The events still go on to the line edit.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            update();
            emit focusChanged(event->type() == QEvent::FocusIn);
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Down) {
                emit leaveDown();
                // Answering true keeps the key from the line edit, and from any parent that would
                // act on it; other keys fall through to normal typing.
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit submitted();
                return true;
            }
        }
    }
    return false;
}
