/*
 * Stacks a grip and the content in a column over a background with rounded top corners.
 * `applyMargins` turns the scale and the keyboard height into margins, and runs at construction
 * and whenever either changes. The keyboard is part of the layout's bottom margin, so `sizeHint`
 * counts it towards the height limit.
 */
#include "shared/widgets/mobile_sheet_shell.h"

#include "shared/widgets/bottom_sheet_handle.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QPainterPath>

namespace {
double keyboardHeight() {
    const QInputMethod *input = QGuiApplication::inputMethod();
    return input && input->isVisible() ? input->keyboardRectangle().height() : 0;
}
} // namespace

MobileSheetShell::MobileSheetShell(QWidget *child, double maxHeightFraction, QWidget *parent)
    : KitWidget(parent), m_child(child), m_maxHeightFraction(maxHeightFraction) {
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->addWidget(new BottomSheetHandle(this));
    // The stretch gives spare height to the content rather than to the grip.
    m_layout->addWidget(child, 1);
    applyMargins();
    if (QInputMethod *input = QGuiApplication::inputMethod())
        connect(input, &QInputMethod::keyboardRectangleChanged, this, [this] {
            applyMargins();
            // The margin alters the size hint, so the parent's layout has to ask for it again.
            updateGeometry();
        });
}

void MobileSheetShell::applyMargins() {
    m_layout->setContentsMargins(0, ipx(8), 0, qRound(keyboardHeight()));
    m_layout->setSpacing(ipx(8));
}

void MobileSheetShell::environmentChanged() {
    applyMargins();
    KitWidget::environmentChanged();
}

QSize MobileSheetShell::sizeHint() const {
    const QSize content = m_layout->sizeHint();
    const QWidget *top = window();
    // In a window 800 high, a fraction of 0.92 limits the sheet to 736: content of 900 is cut to
    // that, content of 300 keeps its height.
    const int limit = top ? qRound(top->height() * m_maxHeightFraction) : content.height();
    return QSize(content.width(), std::min(content.height(), limit));
}

void MobileSheetShell::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = px(20);
    QPainterPath path;
    const QRectF box = rect();
    path.moveTo(box.left(), box.bottom() + 1);
    path.lineTo(box.left(), box.top() + r);
    // Qt counts angles counterclockwise from three o'clock, so -90 from 180 turns clockwise from
    // the left edge to the top.
    path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(box.right() + 1 - r, box.top());
    path.arcTo(QRectF(box.right() + 1 - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(box.right() + 1, box.bottom() + 1);
    path.closeSubpath();
    painter.fillPath(path, colors().background);
}
