/*
 * Tracks an editor's cursor and draws a bar in its place on a transparent layer. Editor signals
 * and filtered events lead to refresh(), which alone decides whether and where the bar stands and
 * keeps that box in m_caret. The blink runs separately in m_blink and changes only how much of the
 * box's height paintEvent() fills. Focus starts and stops the blink, and an edit stops it and
 * schedules a restart.
 */
#include "shared/widgets/animated_squeeze_caret.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/easing.h"
#include "shared/widgets/ui_scope.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

using namespace std::chrono_literals;

namespace {
constexpr auto kSolidAfterEdit = 500ms;
} // namespace

QRectF AnimatedSqueezeCaret::cursorRectangle(const QWidget *editor) {
    // Placed for alignment and scrolling by the editor itself; the text edits answer in their
    // viewport's coordinates.
    QRectF at = editor->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    // A scroll area's viewport is offset by its frame and margins, so mapping from the editor
    // itself would shift the caret.
    const QWidget *origin = editor;
    if (auto *area = qobject_cast<const QAbstractScrollArea *>(editor)) origin = area->viewport();
    // A line edit widens the box on both sides for its repaints; the text position is its middle.
    at = QRectF(at.center().x(), at.top(), 0, at.height());
    return QRectF(origin->mapToGlobal(at.topLeft()), at.size());
}

// m_blink reads its period from m_options, not from the moved-from parameter, so m_options must
// stay declared before it.
AnimatedSqueezeCaret::AnimatedSqueezeCaret(QWidget *editor, Options options, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_options(std::move(options)),
      m_blink(m_options.blinkPeriod, kStepsPerWay) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The caret lies over its editor, which is drawn again under whatever this widget repaints:
    // a step repaints the bar's own box, nothing else.
    connect(&m_blink, &SteppedPulse::frame, this, [this] {
        if (m_caret) update(m_caret->toAlignedRect().adjusted(-1, -1, 1, 1));
    });
    // The filter brings focus, paint and geometry events, for which the editor has no signals.
    editor->installEventFilter(this);
    // The three editor types share no base class with these signals, so each needs its own branch.
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        connect(line, &QLineEdit::textChanged, this, &AnimatedSqueezeCaret::edited);
        connect(line, &QLineEdit::cursorPositionChanged, this, &AnimatedSqueezeCaret::edited);
        connect(line, &QLineEdit::selectionChanged, this, &AnimatedSqueezeCaret::edited);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor)) {
        connect(plain, &QPlainTextEdit::textChanged, this, &AnimatedSqueezeCaret::edited);
        connect(plain, &QPlainTextEdit::cursorPositionChanged, this, &AnimatedSqueezeCaret::edited);
        connect(plain, &QPlainTextEdit::selectionChanged, this, &AnimatedSqueezeCaret::edited);
        // Scrolling moves the caret but is no edit, so it goes straight to refresh() and leaves
        // the blink running.
        connect(plain->verticalScrollBar(), &QScrollBar::valueChanged, this, &AnimatedSqueezeCaret::refresh);
        connect(plain->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                &AnimatedSqueezeCaret::refresh);
    } else if (auto *rich = qobject_cast<QTextEdit *>(editor)) {
        connect(rich, &QTextEdit::textChanged, this, &AnimatedSqueezeCaret::edited);
        connect(rich, &QTextEdit::cursorPositionChanged, this, &AnimatedSqueezeCaret::edited);
        connect(rich, &QTextEdit::selectionChanged, this, &AnimatedSqueezeCaret::edited);
        connect(rich->verticalScrollBar(), &QScrollBar::valueChanged, this, &AnimatedSqueezeCaret::refresh);
        connect(rich->horizontalScrollBar(), &QScrollBar::valueChanged, this, &AnimatedSqueezeCaret::refresh);
    }
    // An editor that already has focus sends no FocusIn to start the blink.
    if (editorHasFocus()) startBlinking();
    refresh();
}

void AnimatedSqueezeCaret::setOptions(Options options) {
    m_options = std::move(options);
    m_blink.setPeriod(m_options.blinkPeriod);
    refresh();
}

// Turns the pulse around: 0 gives the full bar, 0.5 gives half and 1 gives nothing.
double AnimatedSqueezeCaret::squeeze() const {
    return 1 - Easing::kEaseInOut(std::clamp(m_blink.value(), 0.0, 1.0));
}

bool AnimatedSqueezeCaret::editorHasFocus() const {
    return m_editor && m_editor->hasFocus();
}

// The casts give null once the editor is destroyed, and the answer is then false.
bool AnimatedSqueezeCaret::hasSelection() const {
    if (auto *line = qobject_cast<QLineEdit *>(m_editor.data())) return line->hasSelectedText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(m_editor.data()))
        return plain->textCursor().hasSelection();
    if (auto *rich = qobject_cast<QTextEdit *>(m_editor.data())) return rich->textCursor().hasSelection();
    return false;
}

// A pending restart is dropped, since the blink begins now.
void AnimatedSqueezeCaret::startBlinking() {
    m_restart.cancel();
    m_blink.start();
}

// Without the cancel, a restart scheduled by an earlier edit could end the solid phase too soon.
void AnimatedSqueezeCaret::stopBlinking() {
    m_restart.cancel();
    m_blink.reset();
}

// One keystroke can arrive here several times, as a text and as a cursor change. Each call
// replaces the pending restart, so the pause counts from the last one. A change made by code in an
// unfocused editor only measures the caret.
void AnimatedSqueezeCaret::edited() {
    if (editorHasFocus()) {
        // Solid while typing; the squeeze comes back once the keys rest.
        stopBlinking();
        m_restart = AnimationClock::instance().singleShot(kSolidAfterEdit, this, [this] {
            if (editorHasFocus()) m_blink.start();
        });
    }
    refresh();
}

void AnimatedSqueezeCaret::refresh() {
    std::optional<QRectF> caret;
    if (m_editor && editorHasFocus() && !hasSelection()) {
        const double s = UiScope::scaleFor(this);
        const QRectF area =
            QRectF(rect()).adjusted(m_options.padding.left() * s, m_options.padding.top() * s,
                                    -m_options.padding.right() * s, -m_options.padding.bottom() * s);
        // Already placed for alignment and scrolling by the editor itself.
        const QRectF at = cursorRectangle(m_editor);
        const QPointF topLeft = mapFromGlobal(at.topLeft());
        const double h = m_options.height * s;
        // Only the left side is held inside the padding here; the clip in paintEvent() takes care
        // of the other sides.
        const double left = std::max(area.left(), topLeft.x());
        const bool singleLine = qobject_cast<QLineEdit *>(m_editor.data()) != nullptr;
        // A line edit's caret is centred in the padded area, whatever box the editor reports. In a
        // text edit it is centred on its text line: a line at 40 that is 24 high puts a 20 high
        // caret at 42.
        const double top =
            singleLine ? area.top() + (area.height() - h) / 2 : topLeft.y() + (at.height() - h) / 2;
        caret = QRectF(left, top, m_options.width * s, h);
    }
    // Repainting only on a change is essential. A repaint here also paints the editor below, whose
    // Paint event queues another refresh(), so an unconditional update would never come to rest.
    if (caret != m_caret) {
        // The old box is repainted to erase the bar, the new one to draw it.
        if (m_caret) update(m_caret->toAlignedRect().adjusted(-1, -1, 1, 1));
        m_caret = caret;
        if (m_caret) update(m_caret->toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

// Returns false in every case: the filter only observes, and the editor handles its events as
// usual.
bool AnimatedSqueezeCaret::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_editor) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        startBlinking();
        refresh();
        break;
    case QEvent::FocusOut:
        stopBlinking();
        refresh();
        break;
    case QEvent::Paint:
        // A line edit settles its scroll and alignment while it paints: measure after that.
        QMetaObject::invokeMethod(this, &AnimatedSqueezeCaret::refresh, Qt::QueuedConnection);
        break;
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        refresh();
        break;
    default:
        break;
    }
    return false;
}

void AnimatedSqueezeCaret::paintEvent(QPaintEvent *) {
    const double squeezed = squeeze();
    if (!m_caret || squeezed <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = UiScope::scaleFor(this);
    const QRectF area =
        QRectF(rect()).adjusted(m_options.padding.left() * s, m_options.padding.top() * s,
                                -m_options.padding.right() * s, -m_options.padding.bottom() * s);
    painter.setClipRect(area);
    // The bar shrinks towards its centre: a 20 high box at half squeeze gives a bar 10 high that
    // starts 5 below the top.
    const double h = m_caret->height() * squeezed;
    const QRectF bar(m_caret->left(), m_caret->center().y() - h / 2, m_caret->width(), h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_options.color);
    // A radius of one logical pixel fully rounds the ends of a bar of the default width 2.
    painter.drawRoundedRect(bar, s, s);
}
