/*
 * Wires the search field, the list, the empty state and the buttons together and places them by
 * hand. Text from the field goes through setQuery, which normalises it, filters the item indexes
 * into m_shown and hands them to the list; the list and the empty state share one rectangle, and
 * m_showsEmpty tells which of them is visible. Taps go from the list straight to the onTap
 * callback, while both buttons end in closeRequested. The dialog or sheet form is asked of the
 * window whenever it is needed, so layoutParts and paintEvent must keep using the same offsets.
 */
#include "shared/widgets/pickers/link_picker_scaffold.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/bottom_sheet_handle.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/pickers/link_picker_empty_state.h"
#include "shared/widgets/pickers/link_picker_list.h"
#include "shared/widgets/pickers/link_picker_search_field.h"
#include "shared/widgets/responsive_context.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

namespace {

constexpr double kPadding = 20;
constexpr double kGap = 12;
constexpr AppIcon kCloseRounded = AppIcon::round(0xE5CD);

// The close button by the title of the dialog form.
class CloseButton final : public KitWidget {
public:
    explicit CloseButton(std::function<void()> pressed, QWidget *parent)
        : KitWidget(parent), m_pressed(std::move(pressed)) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return QSize(ipx(32), ipx(32)); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Focus draws the same disc as hovering, so keyboard users see where they are.
        if (underMouse() || hasFocus()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors().hoverFill);
            painter.drawEllipse(QRectF(rect()));
        }
        IconFonts::paint(painter, rect(), kCloseRounded, colors().textSecondary, px(20));
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void mouseReleaseEvent(QMouseEvent *event) override {
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. The rect check thus lets a user drag off the button to cancel.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_pressed();
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            m_pressed();
        else
            KitWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_pressed;
};

} // namespace

LinkPickerScaffold::LinkPickerScaffold(Texts texts, Rows rows, QWidget *parent)
    : KitWidget(parent), m_texts(std::move(texts)), m_rows(std::move(rows)) {
    // Lower-cased once here, because the filter runs over all the texts on each change of the
    // query.
    m_lowerTexts.reserve(m_rows.searchTexts.size());
    for (const QString &text : std::as_const(m_rows.searchTexts))
        m_lowerTexts.append(text.toLower());

    m_search = new LinkPickerSearchField(m_texts.searchHint, this);
    // No parent is given: setWidget below makes the scroll area its owner.
    m_list = new LinkPickerList(m_rows.tileAt, m_rows.onTap);
    m_area = new QScrollArea(this);
    m_area->setFrameShape(QFrame::NoFrame);
    // The list takes the keyboard itself, so the area around it must not be a focus stop of its
    // own.
    m_area->setFocusPolicy(Qt::NoFocus);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list follows the width of the viewport, while its height stays the one it fixes for its
    // rows.
    m_area->setWidgetResizable(true);
    m_area->setWidget(m_list);
    m_area->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns background filling on for the widget it is given.
    m_list->setAutoFillBackground(false);
    SmoothScrollBehavior::install(m_area);
    m_empty = new LinkPickerEmptyState(m_texts.noResultsText, m_texts.emptyText, m_texts.emptyIcon, this);
    m_done = new QPushButton(l10n()->linkPickerDone(), this);
    // Inside a QDialog an auto-default button would be pressed by Enter meant for something else.
    m_done->setAutoDefault(false);
    m_close = new CloseButton([this] { emit closeRequested(); }, this);

    connect(m_search, &LinkPickerSearchField::textChanged, this, &LinkPickerScaffold::setQuery);
    connect(m_search, &LinkPickerSearchField::leaveDown, this, [this] {
        // Without matches the list is hidden, so the keyboard stays in the field.
        if (m_shown.isEmpty()) return;
        m_list->setFocus(Qt::TabFocusReason);
        // Sets the same row again on purpose: setCurrent also notes that the keyboard is in use,
        // which keeps the row highlighted once the field no longer leads.
        m_list->setCurrent(std::max(0, m_list->current()));
    });
    m_list->onLeaveUp = [this] { m_search->setFocus(Qt::BacktabFocusReason); };
    connect(m_search, &LinkPickerSearchField::focusChanged, this, &LinkPickerScaffold::updateSearchLead);
    connect(m_search, &LinkPickerSearchField::submitted, this, [this] {
        // With an empty query the list does not lead, so Enter in the field picks nothing.
        if (m_list->searchLeads()) m_list->tapCurrent();
    });
    connect(m_done, &QPushButton::clicked, this, &LinkPickerScaffold::closeRequested);
    setTabOrder(m_search->lineEdit(), m_list);
    setTabOrder(m_list, m_done);
    // Showing a part polishes it: built unpolished, the tree is styled once, where it is shown.
    m_empty->hide();
    // Fills the list with all rows. If there are none, this is also what swaps the list for the
    // empty state, since m_showsEmpty starts out false.
    setQuery({});
}

LinkPickerScaffold::~LinkPickerScaffold() = default;

// A query of blanks alone becomes empty and so lists everything; " Run " becomes "run".
QString LinkPickerScaffold::normalizedQuery(const QString &text) {
    return text.trimmed().toLower();
}

// Answers indexes, not texts: "run", "swim", "read" with the query "r" give 0 and 2. Both sides
// must already be lower-cased, as the comparison is case-sensitive.
QList<int> LinkPickerScaffold::filter(const QStringList &lowerCasedTexts, const QString &query) {
    QList<int> shown;
    shown.reserve(lowerCasedTexts.size());
    for (int i = 0; i < lowerCasedTexts.size(); ++i)
        if (query.isEmpty() || lowerCasedTexts[i].contains(query)) shown.append(i);
    return shown;
}

void LinkPickerScaffold::setQuery(const QString &text) {
    m_query = normalizedQuery(text);
    m_shown = filter(m_lowerTexts, m_query);
    m_list->setRows(m_shown);
    // Comes after setRows, so that a list starting to lead scrolls to the first of the new rows.
    updateSearchLead();
    const bool empty = m_shown.isEmpty();
    // Set before the early return: a picker without items stays empty while the user types, yet
    // its text has to change from the empty one to the no-match one.
    m_empty->setHasQuery(!m_query.isEmpty());
    if (empty == m_showsEmpty) return;
    m_showsEmpty = empty;
    m_area->setVisible(!empty);
    m_empty->setVisible(empty);
}

// Depends on both the query and the focus, so a change of either calls it.
void LinkPickerScaffold::updateSearchLead() {
    // An empty query lists everything: nothing is singled out for Enter to take.
    m_list->setSearchLeads(!m_query.isEmpty() && m_search->lineEdit()->hasFocus());
}

void LinkPickerScaffold::setRowTap(std::function<void(int index)> onTap) {
    // The copy must come first, as the move below leaves onTap unspecified. The list calls its own
    // copy; this one keeps m_rows in step.
    m_rows.onTap = onTap;
    m_list->setOnTap(std::move(onTap));
}

void LinkPickerScaffold::rowsChanged() {
    m_list->refresh();
}

bool LinkPickerScaffold::isDialogForm() const {
    // The window decides, as it decides the frame around.
    return ResponsiveContext::isDesktopOverlay(this);
}

QSize LinkPickerScaffold::sizeHint() const {
    if (isDialogForm()) return QSize(ipx(520), ipx(560));
    // A sheet takes its height from the window it is in: 600 for a window 800 high.
    const QWidget *top = window();
    return QSize(ipx(400), top ? qRound(top->height() * 0.75) : ipx(560));
}

// Places title, search and close button from the top down and Done from the bottom up; the rows
// get what is left. For a 520 by 560 dialog at scale 1 with a title line of 28, the header ends at
// 20 + 32 = 52, the search field spans 64 to 108 and the rows start at 120. With Done 48 high, it
// starts at 492 and the rows end at 480, so they get 360.
void LinkPickerScaffold::layoutParts() {
    const bool dialog = isDialogForm();
    const double titleHeight = theme().text.titleLarge.lineHeightPx(scale());
    const double left = px(kPadding), right = width() - px(kPadding);
    // In the sheet form the title starts at 24: 8 above the grip, 4 for the grip and a gap of 12.
    // paintEvent draws the grip and the title from the same numbers.
    double y = dialog ? px(kPadding) : px(8 + 4 + kGap);
    m_close->setVisible(dialog);
    if (dialog) {
        const QSize close = m_close->sizeHint();
        m_close->setGeometry(qRound(right) - close.width(),
                             qRound(y + (std::max<double>(titleHeight, close.height()) - close.height()) / 2),
                             close.width(), close.height());
        y += std::max<double>(titleHeight, close.height());
    } else {
        y += titleHeight;
    }
    y += px(kGap);
    const int searchHeight = m_search->sizeHint().height();
    m_search->setGeometry(qRound(left), qRound(y), qRound(right - left), searchHeight);
    y += searchHeight + px(kGap);
    // Done is at least 48 high but grows when its own size hint asks for more.
    const int doneHeight = std::max(ipx(48), m_done->sizeHint().height());
    const double bottom = height() - px(kPadding) - doneHeight;
    m_done->setGeometry(qRound(left), qRound(bottom), qRound(right - left), doneHeight);
    const double bodyBottom = bottom - px(dialog ? kGap : 16);
    // In a very low window the parts meet, and the height stops at 0 instead of going negative.
    const QRect body(qRound(left), qRound(y), qRound(right - left), std::max(0, qRound(bodyBottom - y)));
    m_area->setGeometry(body);
    m_empty->setGeometry(body);
}

void LinkPickerScaffold::resizeEvent(QResizeEvent *) {
    layoutParts();
}

void LinkPickerScaffold::environmentChanged() {
    // The new text goes in before the layout, which reads the button's size hint.
    m_done->setText(l10n()->linkPickerDone());
    layoutParts();
    KitWidget::environmentChanged();
}

void LinkPickerScaffold::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    // The form depends on the window, which may not have been the final one when the parts were
    // last laid out.
    layoutParts();
    m_search->setFocus(Qt::OtherFocusReason);
}

void LinkPickerScaffold::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dialog = isDialogForm();
    if (!dialog) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(colors().textTertiary, FadeLevel::soft));
        painter.drawRoundedRect(QRectF((width() - px(36)) / 2, px(8), px(36), px(4)), px(2), px(2));
    }
    const TextStyle title = theme().text.titleLarge.withWeight(700);
    const double titleHeight = title.lineHeightPx(scale());
    // In the dialog the title is centred against the close button when that is taller: a line of
    // 28 beside a button of 32 starts at 20 + 2 = 22.
    const double top =
        dialog
            ? px(kPadding) + (std::max<double>(titleHeight, m_close->sizeHint().height()) - titleHeight) / 2
            : px(8 + 4 + kGap);
    painter.setFont(fontFor(title));
    painter.setPen(title.color.isValid() ? title.color : colors().textPrimary);
    // Relies on layoutParts having placed the close button; the title is cut with an ellipsis 8
    // before it.
    const double right = dialog ? m_close->x() - px(8) : width() - px(kPadding);
    painter.drawText(
        QRectF(px(kPadding), top, right - px(kPadding), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(painter.font()).elidedText(m_texts.title, Qt::ElideRight, right - px(kPadding)));
}
