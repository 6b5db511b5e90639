/*
 * Shows a fixed list of favourites as swipeable rows under a painted header, and counts removals
 * instead of taking items out of the list. A row's removal passes through entryRemoved(), which
 * lowers the count, moves the keyboard focus if needed and hides the emptied list, before the
 * caller's onRemove hears of it. Header and empty hint are drawn in paintEvent(), while the rows
 * live in a scroll area that place() fits below the header. Both work from the same padding and
 * header constants, as does wantedHeight().
 */
#include "features/knowledge_base/presentation/widgets/favorites/favorites_content.h"

#include "app/theme/fade_level.h"
#include "features/knowledge_base/presentation/pages/knowledge_texts.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorite_swipe_entry.h"
#include "features/knowledge_base/presentation/widgets/knowledge_icons.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/painted_layer.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr double kPadding = 20;
constexpr double kHeaderHeight = 32;
constexpr double kHeaderGap = 16;
constexpr double kEntryGap = 8;
constexpr double kEmptyHeight = 160;
} // namespace

FavoritesContent::FavoritesContent(QList<KnowledgeItem> items, Callbacks callbacks, Ground ground,
                                   QWidget *parent)
    : KitWidget(parent), m_items(std::move(items)), m_callbacks(std::move(callbacks)), m_ground(ground) {
    setObjectName(QStringLiteral("FavoritesContent"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Without items neither the scroll area nor the list is built, so m_scroll and m_list stay
    // null and place() and environmentChanged() have to test them.
    if (!m_items.isEmpty()) {
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(true);
        m_scroll->viewport()->setAutoFillBackground(false);
        // The list paints the panel's ground itself: the area's viewport leaves it to its child.
        m_list = new PaintedLayer(
            [this](QPainter &painter) {
                // m_list is read at paint time through `this`, when the assignment around this
                // lambda is long done.
                painter.fillRect(m_list->rect(),
                                 m_ground == Ground::dialog ? colors().surface : colors().background);
            },
            nullptr);
        auto *layout = new QVBoxLayout(m_list);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(ipx(kEntryGap));
        for (const KnowledgeItem &item : m_items) {
            // Both callbacks hold their own copy of the item, so they do not depend on the loop's
            // reference.
            auto *entry = new FavoriteSwipeEntry(
                item,
                [this, item] {
                    if (m_callbacks.onOpen) m_callbacks.onOpen(item);
                },
                [this, item] {
                    // The panel's own bookkeeping comes first: count() is already lower, and
                    // emptied() already sent for the last entry, when the caller's onRemove runs.
                    entryRemoved(item.id());
                    if (m_callbacks.onRemove) m_callbacks.onRemove(item);
                });
            m_entries << entry;
            layout->addWidget(entry);
        }
        // The stretch takes up spare height, so that a few entries stay together at the top.
        layout->addStretch(1);
        m_scroll->setWidget(m_list);
        SmoothScrollBehavior::install(m_scroll, false);
    }
    place();
}

QString FavoritesContent::title() const {
    return KnowledgeTexts::of(*l10n()).favorites;
}

// Removed entries stay in m_entries and are only counted, which is why the search for a new focus
// holder has to skip them by isRemoved().
void FavoritesContent::entryRemoved(const QString &id) {
    ++m_removed;
    update(pillRect().toAlignedRect());
    const auto at = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                 [&](const FavoriteSwipeEntry *entry) { return entry->item().id() == id; });
    // The keyboard stays in the panel, so that Escape still closes it: on the next entry, else on
    // the panel itself.
    if (at != m_entries.cend() && window()->focusWidget() == *at) {
        QWidget *next = nullptr;
        // Later entries are tried before earlier ones: if the third of five goes, the order is
        // fourth, fifth, second, first.
        for (auto it = std::next(at); it != m_entries.cend() && !next; ++it)
            if (!(*it)->isRemoved()) next = *it;
        // The iterator steps back before it is read, so the removed entry is passed over and the
        // first entry is still tried.
        for (auto it = at; it != m_entries.cbegin() && !next;)
            if (!(*--it)->isRemoved()) next = *it;
        // The climb starts at the parent, not at this widget, and takes the nearest ancestor whose
        // policy accepts focus. If there is none, the focus is left where it is.
        for (QWidget *holder = parentWidget(); !next && holder; holder = holder->parentWidget())
            if (holder->focusPolicy() != Qt::NoFocus) next = holder;
        if (next) next->setFocus(Qt::OtherFocusReason);
    }
    if (count() > 0) return;
    // Only an entry's callback leads here, so the scroll area exists.
    m_scroll->hide();
    update();
    emit emptied();
}

// Reckoned from all items handed in, not from those left, so the wanted height holds steady while
// entries go and changes only with the last one. Three entries bring 2 gaps of 8, thus 16; the
// empty panel wants 20 + 32 + 16 + 160 + 20 = 248 before scaling.
int FavoritesContent::wantedHeight() const {
    double body = kEmptyHeight;
    if (count() > 0) body = m_items.size() * FavoriteSwipeEntry::kHeight + (m_items.size() - 1) * kEntryGap;
    return ipx(kPadding + kHeaderHeight + kHeaderGap + body + kPadding);
}

QSize FavoritesContent::sizeHint() const {
    return QSize(ipx(380), wantedHeight());
}

void FavoritesContent::environmentChanged() {
    KitWidget::environmentChanged();
    // The layout keeps its spacing in pixels, so it has to be set again when the scale may have
    // changed.
    if (m_list) m_list->layout()->setSpacing(ipx(kEntryGap));
    place();
}

void FavoritesContent::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
}

// Keeps the list inside the padding and below the header, which ends, gap included, at 20 + 32 +
// 16 = 68 before scaling. The height is clamped at zero for a panel too low to hold any list.
void FavoritesContent::place() {
    if (!m_scroll) return;
    const int top = ipx(kPadding + kHeaderHeight + kHeaderGap);
    m_scroll->setGeometry(ipx(kPadding), top, width() - 2 * ipx(kPadding),
                          std::max(0, height() - top - ipx(kPadding)));
}

// Measures title and count in the fonts paintEvent() draws them with, so that the pill follows the
// title whatever its length; a font changed in one place must change in the other. The 24 and 8
// are the star's width and the gap after it. The width never falls below the height of 22, so a
// very narrow count sits in a circle.
QRectF FavoritesContent::pillRect() const {
    QFont font = fontFor(theme().text.labelMedium.withWeight(600));
    const double textWidth = QFontMetricsF(font).horizontalAdvance(QString::number(count()));
    QFont titleFont = fontFor(theme().text.titleLarge.withWeight(700));
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title());
    const double x = px(kPadding + 24 + 8) + titleWidth + px(10);
    return QRectF(x, px(kPadding) + (px(kHeaderHeight) - px(22)) / 2, std::max(px(22), textWidth + px(16)),
                  px(22));
}

void FavoritesContent::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF header(px(kPadding), px(kPadding), width() - 2 * px(kPadding), px(kHeaderHeight));
    IconFonts::paint(painter, QRectF(header.left(), header.top(), px(24), header.height()),
                     KnowledgeIcons::kStar, KnowledgeIcons::kFavoritesAmber, px(24));
    painter.setFont(fontFor(theme().text.titleLarge.withWeight(700)));
    painter.setPen(colors().textPrimary);
    // The 32 is the star's 24 plus the gap of 8, the same offset pillRect() starts from.
    painter.drawText(QRectF(header.left() + px(32), header.top(), header.width(), header.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title());
    const QRectF pill = pillRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(KnowledgeIcons::kFavoritesAmber, FadeLevel::wash));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setFont(fontFor(theme().text.labelMedium.withWeight(600)));
    painter.setPen(KnowledgeIcons::kFavoritesAmber.darker(115));
    painter.drawText(pill, Qt::AlignCenter, QString::number(count()));

    // The rest is the empty state; while entries remain, the scroll area fills this space.
    if (count() > 0) return;
    const KnowledgeTexts texts = KnowledgeTexts::of(*l10n());
    const double top = header.bottom() + px(kHeaderGap);
    IconFonts::paint(painter, QRectF(0, top + px(8), width(), px(48)), KnowledgeIcons::kStarOutline,
                     colors().textTertiary, px(48));
    painter.setFont(fontFor(theme().text.titleMedium.withWeight(600)));
    painter.setPen(colors().textSecondary);
    painter.drawText(QRectF(0, top + px(64), width(), px(24)), Qt::AlignCenter, texts.noFavorites);
    painter.setFont(fontFor(theme().text.bodySmall));
    painter.setPen(colors().textTertiary);
    // The hint ends at 92 + 40 = 132, within the 160 that wantedHeight() reserves for the empty
    // body.
    painter.drawText(QRectF(px(kPadding), top + px(92), width() - 2 * px(kPadding), px(40)),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, texts.favoritesHint);
}
