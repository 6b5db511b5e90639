/*
 * Shows one day's activities as a single column of rows, up to three sections with a header above
 * each, and turns pointer, wheel and key input into host callbacks. Inputs become sections, either
 * at once or through a background request; the sections become rows, which are then measured and
 * given their vertical places. Painting and hit testing read those places, so a change to the rows
 * or their heights must be followed by positioning again. Presses, swipes, focus and reordering
 * refer to rows by key rather than by position, because rows can be replaced in the middle of a
 * gesture. The key index must be rebuilt whenever rows are added or removed.
 */
#include "features/activities/presentation/widgets/activities_page/mobile_list_mode.h"

#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "core/settings/date_format_helper.h"
#include "features/activities/presentation/widgets/activities_page/swipe_to_complete_card.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/animation_controller.h"
#include "shared/utils/easing.h"
#include "shared/widgets/instant_pressed_feedback.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr double kSidePadding = 20;
constexpr double kTileGap = 12;
constexpr double kHeaderAbove = 20;
constexpr double kHeaderBelow = 8;
constexpr int kMaxCollapsing = 2;
constexpr auto kLift = std::chrono::milliseconds(200);

// Header rows share one key index with the activity rows, which use the activity id as key, so
// these strings must not equal an id.
const QString kHeaderToday = QStringLiteral("header-today");
const QString kHeaderOverdue = QStringLiteral("header-overdue");
const QString kHeaderUndated = QStringLiteral("header-nodate");

} // namespace

MobileListMode::MobileListMode(Callbacks callbacks, QWidget *parent)
    : KitWidget(parent), m_callbacks(std::move(callbacks)), m_texts(l10n()) {
    setObjectName(QStringLiteral("MobileListMode"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_feedback = new InstantPressedFeedback(
        InstantPressedFeedback::Options{
            .onTap =
                [this] {
                    // The tap comes after the release, and the rows may have been rebuilt in
                    // between. The key is therefore looked up again, and a row that has gone opens
                    // nothing.
                    if (!m_pressedKey) return;
                    const int index = rowIndexOf(*m_pressedKey);
                    if (index < 0 || !m_callbacks.open) return;
                    // Copied so that the callback keeps a whole activity even if it leads to the
                    // rows being replaced.
                    const Activity activity = m_rows[size_t(index)].activity;
                    m_callbacks.open(activity, m_day);
                },
            .borderRadius = 24,
        },
        this);
    connect(m_feedback, &InstantPressedFeedback::pressedChanged, this, [this] { update(); });
}

MobileListMode::~MobileListMode() = default;

// Compares the request with the last one asked for, not with what is shown, so repeating the same
// inputs while a worker is busy starts no second request. When only the time moved, the rows stay
// as they are.
void MobileListMode::setInputs(const QList<Activity> &activities, const QList<ActivityException> &exceptions,
                               QDate day, const QDateTime &now) {
    // Published lists share their data, so the same list is the same pointer; no deep compare.
    const auto sameList = [](const auto &a, const auto &b) {
        return a.constData() == b.constData() && a.size() == b.size();
    };
    const bool same = m_hasInputs && sameList(activities, m_askedActivities) &&
                      sameList(exceptions, m_askedExceptions) && day == m_askedDay;
    // Taken before m_now changes. If the shown day is 5 March and the time passes from 4 March to
    // 5 March, the header turns from a date into the word for today, and that alone needs a
    // repaint.
    const QString oldHeader = dayHeader();
    m_now = now;
    if (same) {
        if (dayHeader() != oldHeader) update();
        return;
    }
    // Keeping these copies also keeps the shared list data alive, so a later list cannot reuse the
    // same address and be mistaken for this one.
    m_askedActivities = activities;
    m_askedExceptions = exceptions;
    m_askedDay = day;
    // A large list would hold the frame: the rows shown stay until the worker answers. The
    // first inputs have nothing shown before them and are sorted at once.
    if (m_hasInputs && activities.size() >= kWorkerThreshold && m_callbacks.workerResolver) {
        // The task captures copies of its inputs and of the resolver factory, so it reads no
        // member of the widget while it runs. The resolver itself is made inside the task.
        m_preparation.request(
            this,
            [activities, exceptions, day, makeResolver = m_callbacks.workerResolver] {
                return MobileListSections::compute(activities, exceptions, day, makeResolver(exceptions));
            },
            [this, activities, exceptions, day](MobileListSections sections) {
                takeSections(activities, exceptions, day, std::move(sections));
            });
        return;
    }
    // An earlier request may still be pending with older inputs, so it is superseded before the
    // direct result is taken.
    m_preparation.supersede();
    takeSections(activities, exceptions, day,
                 MobileListSections::compute(activities, exceptions, day, m_callbacks.resolve));
}

// Both the direct and the worker path end here. Leaving rows collapse only when the same day is
// shown again; a change of day replaces the rows outright. The comparison has to come before m_day
// is overwritten.
void MobileListMode::takeSections(const QList<Activity> &activities,
                                  const QList<ActivityException> &exceptions, QDate day,
                                  MobileListSections sections) {
    const bool animate = m_hasInputs && day == m_day;
    m_activities = activities;
    m_exceptions = exceptions;
    m_day = day;
    // Set only once sections exist, so calls before that take the direct path, whatever the size
    // of the list.
    m_hasInputs = true;
    ++m_recomputes;
    m_sections = std::move(sections);
    rebuildRows(animate);
}

// Padding changes no row height, so positioning is enough and nothing is measured again.
void MobileListMode::setBottomPadding(double logical) {
    m_bottomPadding = logical;
    position();
    updateGeometry();
    update();
}

void MobileListMode::setTimeFormatter(std::function<QString(const QDateTime &)> format) {
    m_formatTime = std::move(format);
    // No real width is -1, so this defeats the early return in measure(), which then also drops
    // the cards built with the previous formatter.
    m_measuredWidth = -1;
    measure();
    update();
}

QString MobileListMode::dayHeader() const {
    if (!m_day.isValid() || !m_texts) return {};
    if (m_now.isValid() && m_now.date() == m_day) return m_texts->today();
    return DateFormatHelper::format(m_day.startOfDay(), u"d MMMM", locale().name());
}

// Builds the new row list, then weaves in the rows that have left but still have to shrink away.
// The old rows are read and partly moved from here, so m_rows and m_index must stay untouched
// until the new list is complete.
void MobileListMode::rebuildRows(bool animate) {
    std::vector<Row> next;
    next.reserve(size_t(m_sections.day.size() + m_sections.overdue.size() + m_sections.undated.size() + 3));
    const auto addSection = [&](const QList<Activity> &list, Section section, const QString &header) {
        if (list.isEmpty()) return;
        next.push_back(Row{.key = header, .isHeader = true, .section = section});
        // The index is the position within the section's own list, not within m_rows; reordering
        // reports this number to the host.
        for (int i = 0; i < list.size(); ++i)
            next.push_back(Row{.key = list[i].id(), .section = section, .activity = list[i], .index = i});
    };
    addSection(m_sections.day, Section::day, kHeaderToday);
    addSection(m_sections.overdue, Section::overdue, kHeaderOverdue);
    addSection(m_sections.undated, Section::undated, kHeaderUndated);

    // Where each shown row lands among the new ones, -1 when it leaves. The shown rows' own index
    // answers that without hashing every new key into a table of its own; only duplicate keys,
    // which that index cannot tell apart, take the longer way.
    std::vector<int> landing(m_rows.size(), -1);
    if (m_index.size() == qsizetype(m_rows.size())) {
        for (int i = 0; i < int(next.size()); ++i)
            if (const auto found = m_index.constFind(next[size_t(i)].key); found != m_index.cend())
                landing[size_t(*found)] = i;
    } else {
        QHash<QString, int> nextIndex;
        nextIndex.reserve(qsizetype(next.size()));
        for (int i = 0; i < int(next.size()); ++i)
            nextIndex.insert(next[size_t(i)].key, i);
        for (size_t j = 0; j < m_rows.size(); ++j)
            landing[j] = nextIndex.value(m_rows[j].key, -1);
    }
    // Rows already collapsing keep going; new leavers start while fewer than two run.
    int running = 0;
    // A collapsing row whose key is back in the new list is not counted: it is dropped with its
    // animation, and the new row appears at full height.
    for (size_t j = 0; j < m_rows.size(); ++j)
        if (m_rows[j].collapse && landing[j] < 0) ++running;
    std::vector<std::pair<int, Row>> leavers; // (insert position in `next`, row)
    // Remembers the place just after the last surviving row, where a leaver belongs. With header,
    // A, B, C shown and header, A, C coming, A lands at 1, so B goes in at 2, between A and C.
    int anchor = 0;
    for (size_t j = 0; j < m_rows.size(); ++j) {
        Row &row = m_rows[j];
        if (landing[j] >= 0) {
            anchor = landing[j] + 1;
            continue;
        }
        // Moving the row takes its controller along, so the collapse goes on from its present
        // value and takes no new slot.
        if (row.collapse) {
            leavers.emplace_back(anchor, std::move(row));
            continue;
        }
        // Rows that may not animate are simply left out. If five rows leave at once and none is
        // running, the first two collapse and the other three vanish immediately. A row without
        // height has nothing to shrink.
        if (!animate || running >= kMaxCollapsing || row.height <= 0) continue;
        ++running;
        auto controller = std::make_shared<AnimationController>(kCollapse);
        // The handlers below capture the key, since both the row's address and its index change as
        // the list is rebuilt.
        const QString key = row.key;
        connect(controller.get(), &AnimationController::ticked, this, [this, key] {
            const int index = rowIndexOf(key);
            if (index < 0) return;
            position();
            updateGeometry();
            update();
        });
        connect(controller.get(), &AnimationController::finished, this, [this, key] {
            const int index = rowIndexOf(key);
            // The activity may have returned under the same key while the animation ran. Its row
            // then has no controller and must not be erased.
            if (index < 0 || !m_rows[size_t(index)].collapse) return;
            // The controller emitting this must outlive the call.
            auto keepAlive = m_rows[size_t(index)].collapse;
            m_rows.erase(m_rows.begin() + index);
            reindex();
            position();
            updateGeometry();
            update();
            // Without this queued call the last reference could die when the handler returns,
            // while the controller is still emitting. The empty lambda holds it until the event
            // loop runs again.
            QMetaObject::invokeMethod(
                this, [keepAlive] {}, Qt::QueuedConnection);
        });
        row.collapse = controller;
        row.key = key;
        leavers.emplace_back(anchor, std::move(row));
        controller->forward();
    }
    // Insert from the back so earlier positions stay valid.
    for (auto it = leavers.rbegin(); it != leavers.rend(); ++it)
        next.insert(next.begin() + std::min<int>(it->first, int(next.size())), std::move(it->second));
    m_rows = std::move(next);
    reindex();
    if (m_currentKey && rowIndexOf(*m_currentKey) < 0) m_currentKey.reset();
    // New rows start without a height, so they must be measured even though the width is the same.
    m_measuredWidth = -1;
    measure();
    dropIdleSwipes();
    updateGeometry();
    update();
}

// Carries plain pointers to the theme and to m_texts. When either changes, the handlers go through
// measure(), which discards the cards built from the earlier environment.
ActivityCardEnvironment MobileListMode::cardEnvironment() const {
    return ActivityCardEnvironment{.theme = &theme(),
                                   .texts = m_texts.get(),
                                   .scale = scale(),
                                   .sizeClass = sizeClass(),
                                   .locale = locale().name(),
                                   .formatTime = m_formatTime};
}

ActivityCard MobileListMode::cardFor(const Row &row) const {
    const bool dark = theme().isDark;
    ActivityCard::Options options{.activity = row.activity, .isDark = dark, .day = m_day};
    options.accentColor = ActivityCard::accentFor(row.activity, colors());
    if (!dark) options.backgroundColor = colors().surface;
    return ActivityCard(std::move(options), cardEnvironment());
}

// Cards are built on first use, by painting or by a press, so rows never scrolled into view cost
// none. The reference holds only until measure() resets the row's card.
const ActivityCard &MobileListMode::cachedCard(const Row &row) const {
    if (!row.card) row.card = std::make_shared<const ActivityCard>(cardFor(row));
    return *row.card;
}

// Sets the height of every row for the current width. One pass covers all rows, so an unchanged
// width and a measured first row mean that the rest are measured too, and only the positions are
// refreshed.
void MobileListMode::measure() {
    const double width = this->width();
    if (width == m_measuredWidth && !m_rows.empty() && m_rows.front().height > 0) {
        position();
        return;
    }
    m_measuredWidth = width;
    const ActivityCardEnvironment environment = cardEnvironment();
    const TextStyle header = theme().text.titleLarge.withWeight(700);
    const double cardWidth = std::max(0.0, width - 2 * px(kSidePadding));
    // Without a description a card's height depends only on whether it has a subtitle and a long
    // title, so thousands of rows need a handful of measurements.
    QHash<int, double> plainHeights;
    bool first = true;
    for (Row &row : m_rows) {
        row.card.reset();
        if (row.isHeader) {
            row.height = (first ? 0 : px(kHeaderAbove)) + header.lineHeightPx(scale()) + px(kHeaderBelow);
        } else if (row.activity.description().isEmpty()) {
            // Packs the two traits into a number from 0 to 3: a due time gives 1, a tall minimum
            // height gives 2, both give 3. At most four cards are measured here, because width and
            // environment are the same for all of them.
            const int shape =
                (row.activity.dueTime() ? 1 : 0) | (ActivityCard::minimumHeight(row.activity) > 54 ? 2 : 0);
            auto found = plainHeights.constFind(shape);
            if (found == plainHeights.cend())
                found = plainHeights.insert(shape, cardFor(row).heightFor(cardWidth) + px(kTileGap));
            row.height = *found;
        } else {
            row.height = cardFor(row).heightFor(cardWidth) + px(kTileGap);
        }
        first = false;
    }
    position();
}

// Gives the share of its height a row still takes up: 1 for a resting row, falling to 0 as its
// collapse runs to the end.
double MobileListMode::presenceOf(const Row &row) {
    return row.collapse ? 1 - Easing::kEaseInOutCubic(row.collapse->value()) : 1;
}

// Stacks the rows from the top, counting only the present share of each. With heights 60 and 72
// and the second row at 0.5, the third starts at 60 + 36 = 96. The tops never decrease, which the
// binary searches in rowAt() and paintEvent() depend on.
void MobileListMode::position() {
    double y = 0;
    for (Row &row : m_rows) {
        row.presence = presenceOf(row);
        row.y = y;
        y += row.height * row.presence;
    }
    m_contentHeight = y + (m_rows.empty() ? 0 : px(m_bottomPadding));
}

QSize MobileListMode::sizeHint() const {
    // A collapse is sampled from its clock, so the height is current between animation frames.
    double height = m_contentHeight;
    if (std::ranges::any_of(m_rows, [](const Row &row) { return row.collapse != nullptr; })) {
        height = m_rows.empty() ? 0 : px(m_bottomPadding);
        for (const Row &row : m_rows)
            height += row.height * presenceOf(row);
    }
    return QSize(ipx(360), int(std::ceil(height)));
}

// Leaves out the gap below the card, so a point between two cards hits neither. It uses the full
// row height, even during a collapse.
QRectF MobileListMode::cardRect(const Row &row) const {
    return QRectF(px(kSidePadding), row.y, std::max(0.0, width() - 2 * px(kSidePadding)),
                  std::max(0.0, row.height - px(kTileGap)));
}

int MobileListMode::rowAt(QPointF point) const {
    // Finds the first row that starts below the point; the one before it is the candidate. With
    // tops 0, 40 and 112, y = 50 finds the third row and so yields index 1.
    const auto it = std::ranges::upper_bound(m_rows, point.y(), {}, [](const Row &row) { return row.y; });
    if (it == m_rows.begin()) return -1;
    const int index = int(std::distance(m_rows.begin(), it)) - 1;
    const Row &row = m_rows[size_t(index)];
    if (row.isHeader || row.collapse || !cardRect(row).contains(point)) return -1;
    return index;
}

int MobileListMode::rowIndexOf(const QString &key) const {
    return m_index.value(key, -1);
}

// With duplicate keys the last row wins and the index ends up smaller than m_rows, which is how
// rebuildRows() notices them.
void MobileListMode::reindex() {
    m_index.clear();
    m_index.reserve(qsizetype(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i)
        m_index.insert(m_rows[size_t(i)].key, i);
}

QStringList MobileListMode::rowKeys() const {
    QStringList keys;
    for (const Row &row : m_rows)
        keys << row.key;
    return keys;
}

// Header texts are looked up while painting and not kept in the rows, so a new date or language
// needs no new row list.
QString MobileListMode::headerText(const QString &key) const {
    if (key == kHeaderToday) return dayHeader();
    if (key == kHeaderOverdue) return m_texts->overdue();
    if (key == kHeaderUndated) return m_texts->noDate();
    return {};
}

QRectF MobileListMode::rowRect(const QString &key) const {
    const int index = rowIndexOf(key);
    if (index < 0) return {};
    const Row &row = m_rows[size_t(index)];
    return row.isHeader ? QRectF(0, row.y, width(), row.height) : cardRect(row);
}

std::optional<QString> MobileListMode::currentKey() const {
    return m_currentKey;
}

SwipeToCompleteCard *MobileListMode::swipeFor(const QString &key) const {
    return m_swipes.value(key);
}

bool MobileListMode::isCollapsing(const QString &key) const {
    const int index = rowIndexOf(key);
    return index >= 0 && m_rows[size_t(index)].collapse != nullptr;
}

std::optional<double> MobileListMode::rowTop(const QString &activityId) const {
    const int index = rowIndexOf(activityId);
    if (index < 0 || m_rows[size_t(index)].isHeader) return std::nullopt;
    return m_rows[size_t(index)].y;
}

void MobileListMode::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const QRectF exposed = event->rect();
    auto it = std::ranges::upper_bound(m_rows, exposed.top(), {}, [](const Row &row) { return row.y; });
    // The search stops at the first row starting below the exposed top, so the row before it may
    // still reach into the exposed area.
    if (it != m_rows.begin()) --it;
    const Row *lifted = nullptr;
    for (; it != m_rows.end() && it->y <= exposed.bottom(); ++it) {
        if (m_reorderKey && it->key == *m_reorderKey) {
            lifted = &*it;
            continue;
        }
        paintRow(painter, *it);
    }
    // The lifted row's own place can lie outside the exposed area while its dragged card is inside
    // it, so it is looked up by key.
    if (m_reorderKey && !lifted) {
        const int index = rowIndexOf(*m_reorderKey);
        if (index >= 0) lifted = &m_rows[size_t(index)];
    }
    if (lifted) {
        // The drop place, then the lifted row over everything.
        const int target = reorderTarget();
        // The line goes into the gap above the row whose index is the target. With three rows and
        // target 3 no index matches, and the line stays below the last undated row.
        double lineY = 0;
        for (const Row &row : m_rows) {
            if (row.section != Section::undated || row.isHeader) continue;
            if (row.index == target) {
                lineY = row.y - px(kTileGap) / 2;
                break;
            }
            lineY = row.y + row.height - px(kTileGap) / 2;
        }
        painter.fillRect(QRectF(px(kSidePadding), lineY - px(1), width() - 2 * px(kSidePadding), px(2)),
                         colors().accentOrange);
        const double lift = Easing::kEaseInOut(m_lift ? m_lift->value() : 1);
        const QRectF card = cardRect(*lifted).translated(0, m_reorderDy);
        painter.save();
        painter.setOpacity(0.9);
        // Moving the origin to the card's centre and back makes the card grow evenly around its
        // middle, up to 1.05 times its size, instead of away from the widget's corner.
        painter.translate(card.center());
        painter.scale(1 + 0.05 * lift, 1 + 0.05 * lift);
        painter.translate(-card.center());
        // paintRow() takes the place from the row itself, so a shifted copy is painted and the
        // stored layout stays unchanged.
        Row moved = *lifted;
        moved.y += m_reorderDy;
        paintRow(painter, moved);
        painter.restore();
    }
}

void MobileListMode::paintRow(QPainter &painter, const Row &row) const {
    if (row.presence <= 0) return;
    painter.save();
    if (row.collapse) {
        // The card is drawn at full height and cut off at the shrinking slot, so it does not spill
        // over the rows moving up beneath it.
        painter.setClipRect(QRectF(0, row.y, width(), row.height * row.presence));
        painter.setOpacity(painter.opacity() * row.presence);
    }
    if (row.isHeader) {
        const TextStyle style = theme().text.titleLarge.withWeight(700);
        const bool first = !m_rows.empty() && &m_rows.front() == &row;
        // Has to agree with measure(), which gives the first header no space above; otherwise its
        // text would sit too low in its row.
        const double top = row.y + (first || row.y == 0 ? 0 : px(kHeaderAbove));
        const QColor color = row.section == Section::day       ? colors().accentOrange
                             : row.section == Section::overdue ? colors().error
                                                               : colors().textPrimary;
        painter.setFont(style.font(scale()));
        painter.setPen(color);
        painter.drawText(
            QRectF(px(kSidePadding), top, width() - 2 * px(kSidePadding), style.lineHeightPx(scale())),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, headerText(row.key));
        painter.restore();
        return;
    }
    const QRectF card = cardRect(row);
    const SwipeToCompleteCard *swipe = m_swipes.value(row.key);
    // The swipe works in unscaled units, so its offset is scaled up here, and widths and pointer
    // movements are scaled down before they are handed to it.
    const double offset = swipe ? swipe->offset() * scale() : 0;
    if (swipe) swipe->paintBackground(painter, card, scale());
    const QRectF shifted = card.translated(offset, 0);
    cachedCard(row).paint(painter, shifted);
    if (m_pressedKey == row.key && m_feedback->isPressed()) m_feedback->paint(painter, shifted, this);
    if (hasFocus() && m_currentKey == row.key) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors().accentOrange, px(2)));
        painter.setBrush(Qt::NoBrush);
        // The stroke is 2 wide and centred on its outline, so an inset of 1 keeps the focus ring
        // within the card's edges.
        painter.drawRoundedRect(shifted.adjusted(px(1), px(1), -px(1), -px(1)), px(24), px(24));
    }
    painter.restore();
}

void MobileListMode::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    if (width() != m_measuredWidth) {
        measure();
        updateGeometry();
    }
}

void MobileListMode::environmentChanged() {
    KitWidget::environmentChanged();
    m_measuredWidth = -1;
    measure();
    updateGeometry();
    update();
}

void MobileListMode::retranslate() {
    m_texts = l10n();
    m_measuredWidth = -1;
    measure();
    update();
}

// The callbacks take copies of the activity and the key, because they can run after this row
// object has been replaced.
SwipeToCompleteCard &MobileListMode::swipeOf(const Row &row) {
    const Activity activity = row.activity;
    const QString key = row.key;
    return obtainSwipe(
        m_swipes, key, this, ActivityCard::accentFor(activity, colors()),
        [this, activity] {
            if (m_callbacks.complete) m_callbacks.complete(activity);
        },
        [this, key] { update(rowRect(key).adjusted(-width(), -px(2), width(), px(2)).toAlignedRect()); });
}

// A collapsing row is still in the index, so its key counts as present here.
void MobileListMode::dropIdleSwipes() {
    dropRestingSwipes(m_swipes, [this](const QString &key) { return rowIndexOf(key) >= 0; });
}

// Starts several possible gestures at once: tap, check box, swipe and, for undated rows, a long
// press. Later movement and the release decide between them. A press beside the cards goes to the
// base class.
void MobileListMode::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mousePressEvent(event);
    const int index = rowAt(event->position());
    if (index < 0) return KitWidget::mousePressEvent(event);
    const Row &row = m_rows[size_t(index)];
    m_pressedKey = row.key;
    m_pressPoint = m_lastMouse = event->position();
    m_pressMoved = m_swipeTook = false;
    setCurrent(index);
    const ActivityCard &card = cachedCard(row);
    // Decided at the press and kept, so the release completes the activity or opens it according
    // to where the finger went down.
    m_pressOnCheckBox = card.checkBoxRect(cardRect(row)).contains(event->position());
    SwipeToCompleteCard &swipe = swipeOf(row);
    swipe.setWidth(cardRect(row).width() / scale());
    swipe.pointerDown();
    m_feedback->press(event->globalPosition());
    if (row.section == Section::undated) {
        m_longPress = AnimationClock::instance().singleShot(kLongPress, this, [this] {
            if (!m_pressMoved && !m_swipeTook && m_pressedKey) startReorder();
        });
    }
    event->accept();
}

void MobileListMode::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressedKey) return KitWidget::mouseMoveEvent(event);
    const QPointF delta = event->position() - m_lastMouse;
    m_lastMouse = event->position();
    // Once a row is lifted, movement only drags it; neither the swipe nor the tap logic sees these
    // events.
    if (m_reorderKey) {
        m_reorderDy += delta.y();
        update();
        return;
    }
    const double dragDistance = QApplication::startDragDistance();
    // Measured from the press point as the sum of both axes: with a drag distance of 10, a move by
    // 6 and 5 counts. It holds for the rest of the press, so returning to the start does not make
    // it a tap again, and the long press is given up.
    if ((event->position() - m_pressPoint).manhattanLength() > dragDistance) {
        m_pressMoved = true;
        m_longPress = {};
        if (m_feedback->isPressed()) m_feedback->cancel();
    }
    if (SwipeToCompleteCard *swipe = m_swipes.value(*m_pressedKey);
        swipe && swipe->pointerMove(delta / scale(), dragDistance / scale()))
        m_swipeTook = true;
    event->accept();
}

void MobileListMode::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_pressedKey) return KitWidget::mouseReleaseEvent(event);
    m_longPress = {};
    if (m_reorderKey) {
        finishReorder();
        m_pressedKey.reset();
        return;
    }
    if (SwipeToCompleteCard *swipe = m_swipes.value(*m_pressedKey)) swipe->pointerUp();
    if (!m_swipeTook && !m_pressMoved && m_pressOnCheckBox) {
        // Cancelled so that the same press does not also open the activity.
        m_feedback->cancel();
        const int index = rowIndexOf(*m_pressedKey);
        if (index >= 0 && m_callbacks.complete) m_callbacks.complete(m_rows[size_t(index)].activity);
    } else if (!m_swipeTook && !m_pressMoved) {
        // The tap runs after the feedback's short delay; the key stays for it.
        m_feedback->release();
        event->accept();
        return;
    } else if (m_feedback->isPressed()) {
        m_feedback->cancel();
    }
    m_pressedKey.reset();
    event->accept();
}

// Sideways scrolling over a card drives its swipe. A swipe already under way keeps receiving the
// wheel, even when the pointer is over another row. Vertical scrolling is ignored, which passes it
// to the parent widget.
void MobileListMode::wheelEvent(QWheelEvent *event) {
    SwipeToCompleteCard *target = nullptr;
    for (SwipeToCompleteCard *swipe : std::as_const(m_swipes))
        if (swipe->isWheeling()) target = swipe;
    if (!target) {
        const int index = rowAt(event->position());
        const QPoint angle = event->angleDelta();
        const QPointF pixels = event->pixelDelta();
        const bool sideways =
            std::abs(angle.x()) > std::abs(angle.y()) || std::abs(pixels.x()) > std::abs(pixels.y());
        if (index < 0 || !sideways) return event->ignore();
        const Row &row = m_rows[size_t(index)];
        target = &swipeOf(row);
        target->setWidth(cardRect(row).width() / scale());
    }
    const bool ended = event->phase() == Qt::ScrollEnd;
    if (target->wheel(event->pixelDelta() / scale(), event->angleDelta(), ended)) {
        event->accept();
        return;
    }
    event->ignore();
}

void MobileListMode::setCurrent(int rowIndex) {
    if (rowIndex < 0) return;
    const QString key = m_rows[size_t(rowIndex)].key;
    if (m_currentKey == key) return;
    const std::optional<QString> old = m_currentKey;
    m_currentKey = key;
    if (old) update(rowRect(*old).adjusted(-2, -2, 2, 2).toAlignedRect());
    update(rowRect(key).adjusted(-2, -2, 2, 2).toAlignedRect());
}

// Scrolls the nearest enclosing scroll area. The target is the row's centre, with half its height
// plus the gap as margin: a card 60 high with a gap of 12 gives 42, enough for the whole card and
// the space around it.
void MobileListMode::revealCurrent() {
    if (!m_currentKey) return;
    const QRectF rect = rowRect(*m_currentKey);
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(ancestor);
        if (!area || !area->widget()) continue;
        const QPoint centre = mapTo(area->widget(), rect.center().toPoint());
        area->ensureVisible(centre.x(), centre.y(), 0, int(rect.height() / 2 + px(kTileGap)));
        return;
    }
}

void MobileListMode::keyPressEvent(QKeyEvent *event) {
    std::vector<int> tiles;
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (!m_rows[size_t(i)].isHeader && !m_rows[size_t(i)].collapse) tiles.push_back(i);
    if (tiles.empty()) return KitWidget::keyPressEvent(event);
    const int current = m_currentKey ? rowIndexOf(*m_currentKey) : -1;
    // Is the end when there is no current row or when it is collapsing; either arrow key then
    // starts at the first tile.
    const auto position = std::ranges::find(tiles, current);
    const bool reorderKey = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_Escape:
        // Ends the drag without reporting a move. Clearing the pressed key as well makes the
        // coming release do nothing here.
        if (m_reorderKey) {
            m_reorderKey.reset();
            m_pressedKey.reset();
            update();
            return;
        }
        return KitWidget::keyPressEvent(event);
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool down = event->key() == Qt::Key_Down;
        if (reorderKey && current >= 0 && m_rows[size_t(current)].section == Section::undated) {
            // The keyboard form of the hold-and-drag reorder.
            const Row &row = m_rows[size_t(current)];
            const int count = int(m_sections.undated.size());
            const int to = down ? row.index + 1 : row.index - 1;
            if (to < 0 || to >= count || !m_callbacks.reorder) return;
            // The target is an insertion place counted while the row is still in the list. Moving
            // row 1 down therefore passes 3, and moving it up passes 0.
            m_callbacks.reorder(row.index, down ? to + 1 : to, m_sections.undated);
            return;
        }
        int next = tiles.front();
        if (position != tiles.end()) {
            const auto at = std::distance(tiles.begin(), position);
            // Clamped, so the selection stops at the first and last tile and does not wrap around.
            next = tiles[size_t(std::clamp<qsizetype>(at + (down ? 1 : -1), 0, qsizetype(tiles.size()) - 1))];
        }
        setCurrent(next);
        revealCurrent();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0 && m_callbacks.open) m_callbacks.open(m_rows[size_t(current)].activity, m_day);
        return;
    case Qt::Key_Space:
        if (current >= 0 && m_callbacks.complete) m_callbacks.complete(m_rows[size_t(current)].activity);
        return;
    default:
        return KitWidget::keyPressEvent(event);
    }
}

void MobileListMode::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    if (!m_currentKey) {
        for (int i = 0; i < int(m_rows.size()); ++i) {
            if (!m_rows[size_t(i)].isHeader && !m_rows[size_t(i)].collapse) {
                setCurrent(i);
                break;
            }
        }
    }
    update();
}

void MobileListMode::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    update();
}

// Runs when the long press fires. Feedback and swipe are cancelled first, so the release ends only
// the reorder and neither opens the activity nor finishes a swipe.
void MobileListMode::startReorder() {
    if (!m_pressedKey) return;
    const int index = rowIndexOf(*m_pressedKey);
    if (index < 0 || m_rows[size_t(index)].section != Section::undated) return;
    m_feedback->cancel();
    if (SwipeToCompleteCard *swipe = m_swipes.value(*m_pressedKey)) swipe->cancel();
    m_reorderKey = m_pressedKey;
    m_reorderDy = 0;
    m_lift = std::make_unique<AnimationController>(kLift);
    connect(m_lift.get(), &AnimationController::ticked, this, [this] { update(); });
    m_lift->forward();
    update();
}

// Returns the insertion place for the lifted row, or -1 when there is none. Another row counts as
// passed once the dragged centre lies below its centre.
int MobileListMode::reorderTarget() const {
    if (!m_reorderKey) return -1;
    const int index = rowIndexOf(*m_reorderKey);
    if (index < 0) return -1;
    const Row &dragged = m_rows[size_t(index)];
    const double centre = dragged.y + dragged.height / 2 + m_reorderDy;
    // Position among the other undated rows, then counted with the dragged row's old place.
    int position = 0;
    for (const Row &row : m_rows) {
        if (row.isHeader || row.section != Section::undated || row.key == dragged.key || row.collapse)
            continue;
        if (row.y + row.height / 2 < centre) ++position;
    }
    // Places after the row's old one are shifted by one, since that place is still counted. With
    // A, B, C, dragging A below B's centre passes one row and gives 2; dragging C to the top gives
    // 0.
    return position <= dragged.index ? position : position + 1;
}

void MobileListMode::finishReorder() {
    // Needs m_reorderKey to be set, and both values must be read before it is cleared, because
    // reorderTarget() looks the row up through it.
    const int index = rowIndexOf(*m_reorderKey);
    const int target = reorderTarget();
    m_reorderKey.reset();
    m_lift.reset();
    update();
    if (index < 0 || target < 0 || !m_callbacks.reorder) return;
    const int old = m_rows[size_t(index)].index;
    // Both places leave the order as it was: for row 1, inserting before itself (1) or before its
    // successor (2) changes nothing. For a real move only the host is told; the rows here keep
    // their order until new inputs arrive.
    if (target == old || target == old + 1) return;
    m_callbacks.reorder(old, target, m_sections.undated);
}
