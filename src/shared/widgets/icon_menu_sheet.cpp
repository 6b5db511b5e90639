/*
 * Shows a scrolling six-column grid of icons in a bottom sheet or a dialog and reports the choice.
 * IconGrid paints its cells and hit-tests them through one cellRect(); mouse and keyboard both
 * hand pick() to the pressed feedback as its tap callback. A pick reaches the callback that
 * showIconMenuSheet() installed, which stores the icon and then closes the entry. The `finish`
 * function passes on what was stored, or nothing after a dismissal.
 */
#include "shared/widgets/icon_menu_sheet.h"

#include "app/theme/fade_level.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/responsive_context.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/ui_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace {
constexpr int kColumns = 6;
constexpr double kGap = 8;
constexpr double kSide = 16;
constexpr double kTop = 16;
} // namespace

// The cells, painted by one widget from one layout that hit-testing reads too.
class IconGrid final : public KitWidget {
public:
    explicit IconGrid(std::optional<AppIcon> current) : m_icons(IconNames::pickerIcons()) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        if (current) {
            const qsizetype at = m_icons.indexOf(*current);
            // An icon that is not in the list leaves the grid with no selection and no focused
            // cell.
            if (at >= 0) {
                m_selected = int(at);
                m_focused = int(at);
            }
        }
        m_feedback = new InstantPressedFeedback(InstantPressedFeedback::Options{.borderRadius = 12}, this);
        // The feedback is drawn in this widget's paintEvent(), so its changes have to repaint the
        // grid.
        connect(m_feedback, &InstantPressedFeedback::pressedChanged, this, qOverload<>(&QWidget::update));
    }

    std::function<void(AppIcon)> picked;

    std::optional<AppIcon> selected() const {
        return m_selected >= 0 ? std::optional(m_icons[m_selected]) : std::nullopt;
    }
    int indexOf(AppIcon icon) const { return int(m_icons.indexOf(icon)); }
    int focusedIndex() const { return m_focused; }

    // Six cells share the width with five gaps: at scale 1, 520 gives (520 - 40) / 6 = 80. Too
    // narrow a grid gives 0 rather than a negative side.
    double cellSide() const { return std::max(0.0, (width() - (kColumns - 1) * px(kGap)) / kColumns); }
    QRectF cellRect(int index) const {
        const double side = cellSide();
        // Cells run row by row: with a side of 80, index 8 is column 2 of row 1, at (176, 88).
        return QRectF((index % kColumns) * (side + px(kGap)), (index / kColumns) * (side + px(kGap)), side,
                      side);
    }
    int heightForWidth(int width) const override {
        // The formula of cellSide() for a width not yet applied; the two must stay alike.
        const double side = std::max(0.0, (width - (kColumns - 1) * px(kGap)) / kColumns);
        // Rounds up so that a partly filled row counts: 20 icons make 4 rows, and with a side of
        // 80 the height is 4 * 80 + 3 * 8 = 344.
        const int rows = int((m_icons.size() + kColumns - 1) / kColumns);
        return qRound(rows * side + (rows - 1) * px(kGap));
    }
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = theme().primary;
        for (int i = 0; i < m_icons.size(); ++i) {
            const QRectF cell = cellRect(i);
            // Leaves out cells outside the area to repaint, such as those scrolled away.
            if (!cell.intersects(event->rect())) continue;
            const bool selected = i == m_selected;
            const double border = selected ? px(2) : px(1);
            // Half the border on each side keeps the stroke within the cell, so the thicker
            // selected border does not grow outwards.
            const QRectF box = cell.adjusted(border / 2, border / 2, -border / 2, -border / 2);
            QColor fill = theme().isDark ? colors().background : colors().surfaceVariant;
            QColor line = theme().isDark ? colors().panelSurface : colors().border;
            QColor icon = colors().textSecondary;
            if (selected) {
                fill = faded(primary, FadeLevel::wash);
                line = primary;
                icon = primary;
            }
            painter.setPen(QPen(line, border));
            painter.setBrush(fill);
            painter.drawRoundedRect(box, px(12), px(12));
            // Painted after the fill and before the icon, so the icon stays on top.
            if (i == m_pressed) m_feedback->paint(painter, cell, this);
            IconFonts::paint(painter, cell, m_icons[i], icon, px(24));
            // The ring waits for the first navigation key; focus from opening the sheet or from a
            // click does not show it.
            if (hasFocus() && i == m_focused && m_keyboardUsed) {
                painter.setPen(QPen(faded(primary, FadeLevel::half), px(2)));
                painter.setBrush(Qt::NoBrush);
                // Inside the cell: the grid clips what lies past its edge.
                painter.drawRoundedRect(cell.adjusted(px(1), px(1), -px(1), -px(1)), px(11), px(11));
            }
        }
    }

    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton) return;
        const int at = indexAt(event->position());
        // The gaps between the cells belong to none of them.
        if (at < 0) return;
        m_pressed = at;
        m_pressPosition = event->position();
        // The callback keeps its own copy of the index, so later changes to m_pressed do not alter
        // what is picked.
        m_feedback->setOnTap([this, at] { pick(at); });
        m_feedback->press(event->globalPosition());
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        // From 8 pixels of travel, horizontal and vertical added up, the press is a drag: 5 across
        // and 3 down is enough.
        if (m_pressed >= 0 && (event->position() - m_pressPosition).manhattanLength() >= 8) {
            // The callback goes before the cancel, so an abandoned press has nothing left to pick.
            m_feedback->setOnTap({});
            m_feedback->cancel();
            m_pressed = -1;
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton || m_pressed < 0) return;
        // m_pressed keeps its value here, so the feedback still has a cell to be painted on until
        // pick() clears it.
        if (indexAt(event->position()) == m_pressed) {
            m_feedback->release();
        } else {
            m_feedback->setOnTap({});
            m_feedback->cancel();
        }
    }
    void wheelEvent(QWheelEvent *event) override {
        if (m_pressed >= 0) {
            m_feedback->setOnTap({});
            m_feedback->cancel();
        }
        // Ignored so that the wheel goes on to the scroll area around the grid.
        event->ignore();
    }
    void keyPressEvent(QKeyEvent *event) override {
        const int last = int(m_icons.size()) - 1;
        // With no focused cell, movement counts from cell 0.
        int next = m_focused < 0 ? 0 : m_focused;
        switch (event->key()) {
        case Qt::Key_Left:
            next = std::max(0, next - 1);
            break;
        case Qt::Key_Right:
            next = std::min(last, next + 1);
            break;
        case Qt::Key_Up:
            next = next - kColumns >= 0 ? next - kColumns : next;
            break;
        case Qt::Key_Down:
            // Stays put when the next row has no cell in this column: with 20 icons, Down from 13
            // reaches 19, but from 15 it would need 21.
            next = next + kColumns <= last ? next + kColumns : next;
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = last;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: {
            const int at = m_focused < 0 ? 0 : m_focused;
            m_pressed = at;
            // Press and release follow at once, so a key takes the same path to pick() as a click.
            m_feedback->setOnTap([this, at] { pick(at); });
            m_feedback->press();
            m_feedback->release();
            return;
        }
        default:
            KitWidget::keyPressEvent(event);
            return;
        }
        m_keyboardUsed = true;
        m_focused = next;
        // A scroll area puts its widget inside a viewport, so the area is the grid's grandparent.
        if (auto *area =
                qobject_cast<QScrollArea *>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
            area->ensureVisible(int(cellRect(next).center().x()), int(cellRect(next).center().y()), 0,
                                int(cellRect(next).height()));
        update();
    }

private:
    int indexAt(QPointF position) const {
        for (int i = 0; i < m_icons.size(); ++i)
            if (cellRect(i).contains(position)) return i;
        return -1;
    }
    void pick(int index) {
        // The state is settled before the callback runs, because that callback may close the
        // sheet.
        m_selected = index;
        m_pressed = -1;
        update();
        if (picked) picked(m_icons[index]);
    }

    QList<AppIcon> m_icons;
    InstantPressedFeedback *m_feedback;
    // In these three indices -1 means none. The focused cell moves with the arrow keys while the
    // selected one changes only with a pick.
    int m_selected = -1;
    int m_focused = -1;
    int m_pressed = -1;
    QPointF m_pressPosition;
    bool m_keyboardUsed = false;
};

IconMenuSheet::IconMenuSheet(std::optional<AppIcon> current, QWidget *parent) : KitWidget(parent) {
    m_grid = new IconGrid(current);
    m_area = new QScrollArea(this);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the area resize the grid with its viewport; the cells take their size from that width.
    m_area->setWidgetResizable(true);
    m_area->setWidget(m_grid);
    m_area->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which switches the grid's background filling on.
    m_grid->setAutoFillBackground(false);
    SmoothScrollBehavior::install(m_area);
    // Focus given to the sheet goes to the grid, which handles the keys.
    setFocusProxy(m_grid);
}

void IconMenuSheet::setOnPicked(std::function<void(AppIcon)> picked) {
    m_grid->picked = std::move(picked);
}

std::optional<AppIcon> IconMenuSheet::selected() const {
    return m_grid->selected();
}

std::optional<QRect> IconMenuSheet::cellRect(AppIcon icon) const {
    const int at = m_grid->indexOf(icon);
    if (at < 0) return std::nullopt;
    // Mapping through the scroll area includes the scroll offset, so the result can lie outside
    // the visible part.
    return QRect(m_grid->mapTo(this, m_grid->cellRect(at).toRect().topLeft()),
                 m_grid->cellRect(at).toRect().size());
}

QSize IconMenuSheet::sizeHint() const {
    return QSize(ipx(560), ipx(520));
}

void IconMenuSheet::layoutGrid() {
    const double titleHeight = theme().text.titleLarge.lineHeightPx(scale());
    // Handle top 16, handle 4, gap 12, the title's line and another 12: a line of 28 at scale 1
    // puts the grid at 72. paintEvent() places the handle and the title by the same constants.
    const int top = ipx(kTop + 4 + 12) + qRound(titleHeight) + ipx(12);
    m_area->setGeometry(ipx(kSide), top, std::max(0, width() - 2 * ipx(kSide)), std::max(0, height() - top));
}

void IconMenuSheet::resizeEvent(QResizeEvent *) {
    layoutGrid();
}

void IconMenuSheet::environmentChanged() {
    // The scale and the title's line height may have changed, and both enter the grid's position.
    layoutGrid();
    KitWidget::environmentChanged();
}

void IconMenuSheet::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    // Arrow keys then work as soon as the sheet appears.
    m_grid->setFocus(Qt::OtherFocusReason);
}

void IconMenuSheet::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme().isDark ? colors().panelSurface : colors().border);
    painter.drawRoundedRect(QRectF((width() - px(36)) / 2, px(kTop), px(36), px(4)), px(2), px(2));
    const TextStyle title = theme().text.titleLarge.withWeight(700);
    painter.setFont(fontFor(title));
    painter.setPen(title.color.isValid() ? title.color : colors().textPrimary);
    painter.drawText(
        QRectF(px(kSide), px(kTop + 4 + 12), width() - 2 * px(kSide), title.lineHeightPx(scale())),
        Qt::AlignLeft | Qt::AlignVCenter, l10n()->selectIconTitle());
}

namespace IconPicker {

void showIconMenuSheet(QWidget *context, std::optional<AppIcon> current,
                       std::function<void(std::optional<AppIcon>)> done) {
    auto *sheet = new IconMenuSheet(current);
    KitWidget::startInLocale(sheet, context->locale());
    // Shared by the pick callback and `finish`, which can both run after this function has
    // returned.
    auto picked = std::make_shared<std::optional<AppIcon>>();
    // The closing value is ignored: the answer is whatever was picked, and it stays empty when the
    // user dismisses the sheet.
    auto finish = [picked, done = std::move(done)](std::optional<QVariant>) {
        if (done) done(*picked);
    };
    // Generic because the two kinds of entry are separate types that both have close().
    const auto pickedBy = [sheet, picked](auto *entry) {
        // The QPointer turns null once the entry is destroyed, so a late pick does not call into a
        // dead object.
        sheet->setOnPicked([picked, entry = QPointer(entry)](AppIcon icon) {
            *picked = icon;
            // The icon is stored first, since closing leads to `finish`, which reads it.
            if (entry) entry->close();
        });
    };
    if (ResponsiveContext::sizeClass(context) == WindowSizeClass::compact) {
        // `finish` is passed without a move, because the fallback at the end needs it if no entry
        // comes back.
        if (ModalBottomSheet *entry =
                NavigatorTransitions::showModalBottomSheet(context, sheet, finish, {.heightFraction = 0.7})) {
            pickedBy(entry);
            return;
        }
    } else {
        FadeScaleDialog::Options options{.barrierOpacity = 0.45};
        options.edgeInset = 24;
        options.surfaceColor = UiScope::themeFor(context).colors.background;
        options.shadows = QList<BoxShadow>{{QColor(0, 0, 0, 0x59), {0, 16}, 48, 0}};
        if (FadeScaleDialog *entry =
                NavigatorTransitions::showFadeScaleDialog(context, sheet, finish, options)) {
            pickedBy(entry);
            return;
        }
    }
    // Nowhere to show it: dismissed at once.
    delete sheet;
    // `done` still gets its answer, an empty one, so a caller waiting for it is not left hanging.
    finish(std::nullopt);
}

} // namespace IconPicker
