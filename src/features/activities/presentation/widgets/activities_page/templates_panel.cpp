/*
 * Paints a title, a filter field and a scrolling list of rows, and turns mouse, wheel and key
 * input into events for the templates state holder or calls to the callbacks. The rows are rebuilt
 * from both state holders and the filter text whenever one of them changes, so an edit made here
 * shows only once the state holder reports it back. Painting and hit testing share the same
 * rectangle methods, which all build on listTop() and the scroll offset. Hover, focus and drag are
 * row indexes, valid only until the next rebuild adjusts or clears them.
 */
#include "features/activities/presentation/widgets/activities_page/templates_panel.h"

#include "app/theme/app_typography.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/bloc/activity_templates_bloc.h"
#include "features/activities/presentation/widgets/activities_page/activity_card.h"
#include "features/activities/presentation/widgets/activities_page/rename_template_dialog.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/overlays/anchored_menu.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

constexpr double kPadding = 16;
constexpr double kFieldHeight = 40;
constexpr double kRowHeight = 44;

// The filter field's search icon and the text's start after it.
constexpr double kFieldIconBox = 40;
// A template's menu rows stand as tall as a touch target.
constexpr double kMenuRowHeight = 48;

} // namespace

TemplatesPanel::TemplatesPanel(ActivityTemplatesBloc &templates, ActivitiesBloc &activities,
                               Callbacks callbacks, QWidget *parent)
    : KitWidget(parent), m_templates(templates), m_activities(activities), m_callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("TemplatesPanel"));
    // Hover needs move events while no button is down.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("templatesFilter"));
    m_filter->setPlaceholderText(l10n()->filterHint());
    // The panel paints the field's fill and icon around it.
    m_filter->setFrame(false);
    // Lets Down in the filter move on to the rows, see eventFilter.
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &TemplatesPanel::rebuild);
    connect(&m_templates, &StateHolder::stateChanged, this, &TemplatesPanel::rebuild);
    connect(&m_activities, &StateHolder::stateChanged, this, &TemplatesPanel::rebuild);
    // The signals report only later changes, so the first rows are read here.
    rebuild();
}

QString TemplatesPanel::rowKey(const TemplatesPanelRow &row) {
    // The prefix keeps a template and a series with equal ids apart: "template:7" is not
    // "series:7".
    if (row.savedTemplate) return u"template:"_qs + row.savedTemplate->id();
    return row.series ? u"series:"_qs + row.series->id() : QString();
}

void TemplatesPanel::rebuild() {
    m_rows = TemplatesPanelRows::rows(m_templates.state().templates, loadedActivities(m_activities.state()),
                                      m_filter->text());
    // These indexes point into the old rows and may now mean others, so a change that arrives
    // during a drag ends the drag.
    m_hovered.reset();
    m_dragged.reset();
    // With row 4 focused and two rows left the focus falls to 1; with none left it becomes -1,
    // meaning no row.
    m_focused = std::min(m_focused, int(m_rows.size()) - 1);
    // A shorter list may not reach the old offset any more, so it is clamped again.
    setScroll(m_scroll);
    update();
}

double TemplatesPanel::listTop() const {
    // With a title line of 28 px at scale 1 the list starts at 16 + 28 + 8 + 40 + 6 = 98. The part
    // up to the field must match filterRect().
    return px(kPadding) + theme().text.titleLarge.lineHeightPx(scale()) + px(8 + kFieldHeight + 6);
}

QRectF TemplatesPanel::filterRect() const {
    const double top = px(kPadding) + theme().text.titleLarge.lineHeightPx(scale()) + px(8);
    return QRectF(px(kPadding), top, width() - px(2 * kPadding), px(kFieldHeight));
}

void TemplatesPanel::relayout() {
    const QRect field = filterRect().toAlignedRect();
    // The line edit covers only the part of the field after the icon; the rest is painted by the
    // panel.
    m_filter->setGeometry(field.adjusted(ipx(kFieldIconBox), 0, -ipx(12), 0));
    m_filter->setPlaceholderText(l10n()->filterHint());
    m_filter->setFont(fontFor(theme().text.bodyMedium));
    m_filter->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; color: %1; }")
            .arg(colors().textPrimary.name(QColor::HexArgb)));
    // The style sheet sets only the text colour, so the placeholder gets its own through the
    // palette.
    QPalette palette = m_filter->palette();
    palette.setColor(QPalette::PlaceholderText, colors().textTertiary);
    m_filter->setPalette(palette);
    // The room for rows depends on the height and scale, so the offset is checked against the new
    // size.
    setScroll(m_scroll);
}

void TemplatesPanel::setScroll(double offset) {
    const double content = m_rows.size() * px(kRowHeight);
    const double room = height() - listTop() - px(kPadding);
    // Ten rows take 440 px; in a panel 480 high whose list starts at 98 the room is 480 - 98 - 16
    // = 366, so the offset ends at 74. A list that fits can't scroll, as the upper bound is then
    // 0.
    m_scroll = std::clamp(offset, 0.0, std::max(0.0, content - room));
    update();
}

QRectF TemplatesPanel::rowRect(int index) const {
    // An index out of range gives an empty rectangle, which menuButtonRect relies on.
    if (index < 0 || index >= m_rows.size()) return {};
    // Rows reach 6 px into the padding on each side, so the hover fill is wider than the content,
    // which starts 6 px in and lines up with the title.
    return QRectF(px(kPadding - 6), listTop() + index * px(kRowHeight) - m_scroll,
                  width() - px(2 * (kPadding - 6)), px(kRowHeight));
}

QRectF TemplatesPanel::handleRect(int index) const {
    if (index < 0 || index >= m_rows.size() || !m_rows[index].draggable) return {};
    const QRectF row = rowRect(index);
    // The whole row height picks up the row, in the same column where paintEvent draws the handle.
    return QRectF(row.left() + px(6), row.top(), px(18), row.height());
}

QRectF TemplatesPanel::menuButtonRect(int index) const {
    const QRectF row = rowRect(index);
    if (row.isEmpty()) return {};
    return QRectF(row.right() - px(34), row.center().y() - px(14), px(28), px(28));
}

std::optional<int> TemplatesPanel::rowAt(QPointF point) const {
    // A scrolled row's rectangle may lie under the filter field, so points above the list are
    // turned away first.
    if (point.y() < listTop() || m_rows.isEmpty()) return std::nullopt;
    // At y 200 with the list at 98 and an offset of 50, (200 - 98 + 50) / 44 gives row 3. The
    // check with rowRect then drops points left or right of the row.
    const int index = int((point.y() - listTop() + m_scroll) / px(kRowHeight));
    if (index < 0 || index >= m_rows.size() || !rowRect(index).contains(point)) return std::nullopt;
    return index;
}

void TemplatesPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    const AppTextTheme &t = theme().text;
    const auto texts = l10n();
    const TextStyle titleStyle = AppTypography::titleLarge(t, sizeClass());
    painter.setFont(fontFor(titleStyle));
    painter.setPen(c.textPrimary);
    painter.drawText(
        QRectF(px(kPadding), px(kPadding), width() - px(2 * kPadding), titleStyle.lineHeightPx(scale())),
        Qt::AlignLeft | Qt::AlignVCenter, texts->templatesForActivities());

    // The filter: a field in the translucent card fill without a border line, its search icon before
    // the text.
    const QRectF field = filterRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.chipFill);
    painter.drawRoundedRect(field, px(12), px(12));
    IconFonts::paint(painter, QRectF(field.left(), field.top(), px(kFieldIconBox), field.height()),
                     AppIcons::kSearchRounded, c.textSecondary, px(18));

    const QRectF list(0, listTop(), width(), height() - listTop());
    if (m_rows.isEmpty()) {
        painter.setFont(fontFor(t.bodyMedium));
        painter.setPen(c.textSecondary);
        painter.drawText(list, Qt::AlignCenter, texts->noTemplatesYet());
        return;
    }
    // Keeps rows that are partly scrolled away from painting over the filter field.
    painter.setClipRect(list);
    const QFont nameFont = fontFor(t.bodyMedium.withWeight(500));
    for (int i = 0; i < m_rows.size(); ++i) {
        QRectF row = rowRect(i);
        // The dragged row leaves its place empty and is painted after the others, on top of them.
        if (m_dragged == i) continue;
        if (row.bottom() < list.top() || row.top() > list.bottom()) continue;
        const TemplatesPanelRow &r = m_rows[i];
        if (m_hovered == i || (hasFocus() && m_focused == i)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.hoverFill);
            painter.drawRoundedRect(row, px(12), px(12));
        }
        double x = row.left() + px(6);
        if (r.draggable) {
            IconFonts::paint(painter, QRectF(x, row.top(), px(18), row.height()), AppIcon::symbol(0xE25D),
                             c.textTertiary, px(18));
            x += px(18 + 6);
        }
        const Activity &a = r.activity();
        // A name that gives no icon falls back to the default activity icon.
        const auto named = IconNames::iconFromName(a.iconName());
        IconFonts::paint(painter, QRectF(x, row.top(), px(20), row.height()),
                         named.value_or(AppIcons::kDefaultActivity), ActivityCard::accentFor(a, c), px(20),
                         named ? 0.0 : 1.0);
        x += px(20 + 8);
        // In a panel 360 wide the menu button starts at 316, so the name may run to 312, or to 290
        // when the recurring icon stands between them.
        const double right = menuButtonRect(i).left() - px(4) - (r.recurring ? px(16 + 6) : 0);
        painter.setFont(nameFont);
        painter.setPen(c.textPrimary);
        painter.drawText(QRectF(x, row.top(), right - x, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(nameFont).elidedText(r.name, Qt::ElideRight, right - x));
        if (r.recurring)
            IconFonts::paint(painter, QRectF(right + px(6), row.top(), px(16), row.height()),
                             AppIcon::symbol(0xE040), c.accentPurple, px(16));
        IconFonts::paint(painter, menuButtonRect(i), AppIcon::symbol(0xE5D3), c.textTertiary, px(18));
    }
    if (m_dragged) {
        const QRectF home = rowRect(*m_dragged);
        // The carried row is centred on the pointer's height and moves only up and down.
        const QRectF carried(home.left(), m_dragY - home.height() / 2, home.width(), home.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.surfaceVariant);
        painter.drawRoundedRect(carried, px(12), px(12));
        painter.setFont(nameFont);
        painter.setPen(c.textPrimary);
        // The 58 px are the name's offset in a draggable row, 6 + 18 + 6 + 20 + 8, so the name
        // doesn't shift sideways when picked up.
        painter.drawText(carried.adjusted(px(58), 0, -px(40), 0), Qt::AlignLeft | Qt::AlignVCenter,
                         m_rows[*m_dragged].name);
    }
}

void TemplatesPanel::updateRow(std::optional<int> index) {
    if (index) update(rowRect(*index).toAlignedRect());
}

void TemplatesPanel::mouseMoveEvent(QMouseEvent *event) {
    if (m_dragged) {
        m_dragY = event->position().y();
        update();
        return;
    }
    const auto hovered = rowAt(event->position());
    if (hovered != m_hovered) {
        // Only the row left and the row entered are repainted; no row at all is fine for
        // updateRow.
        updateRow(m_hovered);
        m_hovered = hovered;
        updateRow(m_hovered);
    }
}

void TemplatesPanel::leaveEvent(QEvent *) {
    updateRow(m_hovered);
    m_hovered.reset();
}

void TemplatesPanel::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const auto index = rowAt(event->position());
    // A press beside the rows clears the key, so the release that follows starts nothing.
    m_pressed = index ? std::optional(rowKey(m_rows[*index])) : std::nullopt;
    m_menuPressed = false;
    if (!index) return;
    m_focused = *index;
    if (handleRect(*index).contains(event->position())) {
        // The handle picks the row up at once.
        m_dragged = index;
        m_dragY = event->position().y();
        update();
        return;
    }
    m_menuPressed = menuButtonRect(*index).contains(event->position());
}

void TemplatesPanel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    if (m_dragged) {
        // The drag ends before the reorder is sent, whether or not the order changes.
        const int from = *std::exchange(m_dragged, std::nullopt);
        // The target is a gap between rows, counted before the row is taken out: below the middles
        // of rows 0 and 1 it is 2. The loop stops at the first series row, so a template can't
        // land among the series.
        int to = 0;
        for (int i = 0; i < m_rows.size() && m_rows[i].savedTemplate; ++i)
            if (event->position().y() > rowRect(i).center().y()) to = i + 1;
        reorder(from, to);
        update();
        return;
    }
    // Both are cleared before the checks below, so no release leaves a press behind for the next
    // one.
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    const bool menuPressed = std::exchange(m_menuPressed, false);
    const auto index = rowAt(event->position());
    // A row, or its menu button, acts only when the button went down and up on it.
    if (!index || rowKey(m_rows[*index]) != pressed) return;
    if (menuButtonRect(*index).contains(event->position())) {
        if (menuPressed) openMenu(*index, event->globalPosition().toPoint());
        return;
    }
    // A press on the menu button that slides onto the rest of the row does nothing.
    if (menuPressed) return;
    const TemplatesPanelRow &row = m_rows[*index];
    if (!m_callbacks.onSpawn) return;
    // A template holds its activity ready; for a series a blueprint is made from the original.
    m_callbacks.onSpawn(row.savedTemplate ? row.savedTemplate->activity()
                                          : ActivityTemplate::blueprintFromActivity(*row.series));
}

void TemplatesPanel::reorder(int from, int to) {
    QStringList ids;
    for (const ActivityTemplate &saved : m_templates.state().templates)
        ids.append(saved.id());
    // Both indexes count in the full template list, which matches the rows only without a filter;
    // rows are draggable only then. The gaps just before and after the row leave it in place: for
    // row 2 these are 2 and 3.
    if (from < 0 || from >= ids.size() || to == from || to == from + 1) return;
    m_templates.add(ActivityTemplatesReordered{TemplatesPanelRows::reordered(ids, from, to)});
}

void TemplatesPanel::openMenu(int index, QPoint globalPosition) {
    const auto texts = l10n();
    // The menu's answer may come after a rebuild, so the row is copied here and the handlers keep
    // their own copies instead of an index.
    const TemplatesPanelRow row = m_rows[index];
    if (!row.savedTemplate) {
        m_menu = AnchoredMenu::show(this, globalPosition, {AnchoredMenu::Row{.label = texts->openOriginal()}},
                                    kMenuRowHeight, [this, series = *row.series](std::optional<int> chosen) {
                                        if (chosen && m_callbacks.onOpenSeries)
                                            m_callbacks.onOpenSeries(series);
                                    });
        return;
    }
    const ActivityTemplate saved = *row.savedTemplate;
    m_menu = AnchoredMenu::show(
        this, globalPosition,
        {AnchoredMenu::Row{.label = texts->rename()}, AnchoredMenu::Row{.label = texts->duplicate()},
         AnchoredMenu::Row{.label = texts->deleteAction(), .destructive = true}},
        kMenuRowHeight, [this, saved](std::optional<int> chosen) {
            // No value means that no menu row was chosen.
            if (!chosen) return;
            // The numbers are the places in the row list above; a change of that order must be
            // made here too.
            if (*chosen == 0) {
                rename(saved);
            } else if (*chosen == 1) {
                m_templates.add(
                    ActivityTemplateAdded{TemplatesPanelRows::duplicated(saved, l10n()->copySuffix())});
            } else {
                m_templates.add(ActivityTemplateDeleted{saved.id()});
            }
        });
}

void TemplatesPanel::rename(const ActivityTemplate &saved) {
    RenameTemplateDialog::open(this, saved.name(), [this, saved](std::optional<QString> text) {
        // A dismissed dialog and a blank name both leave the template as it is, the latter because
        // renamed() returns nothing.
        if (!text) return;
        if (const auto renamed = TemplatesPanelRows::renamed(saved, *text))
            m_templates.add(ActivityTemplateUpdated{*renamed});
    });
}

void TemplatesPanel::wheelEvent(QWheelEvent *event) {
    // Touchpads may report exact pixels; otherwise a usual wheel notch of 120 moves the list by 60
    // px. Turning the wheel up gives a positive delta and so lowers the offset.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 2 : event->pixelDelta();
    setScroll(m_scroll - delta.y());
    event->accept();
}

void TemplatesPanel::keyPressEvent(QKeyEvent *event) {
    const int count = int(m_rows.size());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (count == 0) return;
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        if (ctrl && m_focused >= 0 && m_rows[m_focused].draggable) {
            // The target is a gap counted before removal, so one step down is two further: row 1
            // goes to gap 3 and ends up as row 2. At either end of the list reordered() clamps the
            // target.
            reorder(m_focused, step < 0 ? m_focused - 1 : m_focused + 2);
            return;
        }
        // Up from the first row, or with no row focused, returns to the filter, the reverse of
        // Down in eventFilter.
        if (step < 0 && m_focused <= 0) {
            m_filter->setFocus();
            return;
        }
        // From -1 a step down lands on row 0.
        m_focused = std::clamp(m_focused + step, 0, count - 1);
        const QRectF row = rowRect(m_focused);
        // Scrolls just far enough to show the whole focused row, at the top or at the bottom edge.
        if (row.top() < listTop()) setScroll(m_scroll - (listTop() - row.top()));
        if (row.bottom() > height() - px(kPadding))
            setScroll(m_scroll + row.bottom() - (height() - px(kPadding)));
        update();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_focused >= 0 && m_focused < count && m_callbacks.onSpawn) {
            const TemplatesPanelRow &row = m_rows[m_focused];
            m_callbacks.onSpawn(row.savedTemplate ? row.savedTemplate->activity()
                                                  : ActivityTemplate::blueprintFromActivity(*row.series));
        }
        return;
    case Qt::Key_Menu:
        // Without a pointer position the menu opens at the middle of the row's menu button.
        if (m_focused >= 0 && m_focused < count)
            openMenu(m_focused, mapToGlobal(menuButtonRect(m_focused).center().toPoint()));
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}

// The line edit has the focus while the user types, so its Down key is caught here and moves the
// focus to the first row. Returning true keeps the key from the field; with no rows it goes
// through as usual.
bool TemplatesPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_filter && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && !m_rows.isEmpty()) {
        m_focused = 0;
        setFocus();
        update();
        return true;
    }
    return KitWidget::eventFilter(watched, event);
}

void TemplatesPanel::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    relayout();
}

void TemplatesPanel::environmentChanged() {
    KitWidget::environmentChanged();
    // The field's font, colours and place are set in relayout(), so a new theme or scale has to
    // run it again.
    relayout();
}
