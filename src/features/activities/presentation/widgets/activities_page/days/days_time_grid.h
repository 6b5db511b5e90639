#pragma once

#include "core/async/subscription.h"
#include "core/settings/domain/entities/settings_enums.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/utils/overlap_columns.h"
#include "features/activities/presentation/widgets/activities_page/shared/occurrence_exception_index.h"
#include "shared/animations/keyed_tweens.h"
#include "shared/animations/stepped_pulse.h"
#include "shared/widgets/kit_widget.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class DragAutoScroller;
class InstantPressedFeedback;
class QAbstractScrollArea;
class QScrollBar;

// The days grid: a weekday header over day columns of 1920 px (80 per hour) beside a column of
// hour labels, with the day's timed activities as blocks side by side where they overlap. A click
// on an empty place creates, a click on a block opens, a long press moves a block (across days
// and, near the enclosing scroll view's edges, with auto-scroll), the bottom strip changes the
// end. The desktop form shows a completion button on the hovered block. From the keyboard, Tab
// walks the blocks in view, Enter opens the one walked to (or creates in the middle of the view)
// and Space completes it on the desktop. One painted widget; the
// day lists, exceptions and overlap columns are cached for as long as the same lists are given.
class DaysTimeGrid final : public KitWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(QDate day, QDateTime at)> onCreateAt;
        std::function<void(const Activity &activity, QDate day)> onOpen;
        std::function<void(const Activity &activity, QDate day)> onComplete;
        std::function<void(const Activity &activity, QDateTime start, std::optional<QDateTime> end,
                           QDate occurrenceDay)>
            onChangeTime;
    };

    struct Block {
        // As shown on `day`.
        Activity activity;
        QDate day;
        int dayIndex = 0;
        // Grid-box coordinates: x 0 is the left of the hour labels, y 0 is 00:00.
        QRectF rect;
        QString key;
        // The block's colour in the current look, worked out with the layout: a repaint of a
        // crowded week then reads no activity for the thousands of slivers it fills.
        QColor color;
        // Whether it is over, as of the grid's `now` numbered `pastStamp`.
        mutable bool past = false;
        mutable int pastStamp = -1;
        // The opacity last painted and the fades' revision then: while nothing fades, a repaint
        // reuses it instead of looking the block up among thousands.
        mutable double opacityTarget = -1;
        mutable quint64 opacityRevision = 0;
    };

    static constexpr double kHeaderHeight = 52;
    static constexpr double kResizeStrip = 16;
    static constexpr double kCardGap = 6;
    static constexpr auto kLongPress = std::chrono::milliseconds(500);
    static constexpr auto kTapDelay = std::chrono::milliseconds(40);

    // `isDesktop`: hover completion button and a 0.5 px separator; the compact grid has neither.
    DaysTimeGrid(Clock &clock, bool isDesktop, QWidget *parent = nullptr);
    ~DaysTimeGrid() override;

    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    void setDays(QDate first, int count);
    // The host passes new list objects whenever the data changes and never edits one in place.
    void setData(const QList<Activity> &activities, const QList<ActivityException> &exceptions);
    void setNow(const QDateTime &now);
    void setTimeFormat(TimeFormat format);
    void setBottomSpacing(double spacing);

    QDate firstDay() const { return m_first; }
    int daysCount() const { return m_count; }
    double dayWidth() const;
    const std::vector<Block> &blocksOfDay(int dayIndex);
    // Widget point of a grid-box point and back.
    QPointF widgetPointAt(QPointF grid) const;
    QPointF gridPointAt(QPointF widget) const;
    std::optional<QString> movingId() const;
    std::optional<QString> resizingId() const;
    double dragTop() const { return m_dragTop; }
    double dragDayOffset() const { return m_dragDayOffset; }
    const QString &hoveredKey() const { return m_hoveredKey; }
    // The block the keyboard acts on; empty when none.
    const QString &focusedKey() const { return m_focusedKey; }
    // The button on the hovered block, none while it moves or nothing is hovered.
    std::optional<QRectF> completionButton() const;
    // The row of the current-time line in grid-box coordinates; none when today is not shown.
    std::optional<QRectF> nowRow() const;
    QRectF nowRowAt(int dayIndex, const QDateTime &at) const;
    const SteppedPulse &pulse() const { return m_pulse; }
    DragAutoScroller *autoScroller() const { return m_autoScroller.get(); }
    int cachedDayLists() const { return int(m_dayLists.size()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;

private:
    struct DayLayout {
        double dayWidth = -1;
        std::vector<Block> blocks; // by top
        double tallest = 0;
    };
    void checkLists(const QList<Activity> &activities, const QList<ActivityException> &exceptions);
    const QList<Activity> &dayList(QDate day);
    const QList<OverlapSlot> &columnsOf(QDate day);
    DayLayout &layoutOf(int dayIndex);
    const Block *blockAt(QPointF grid, bool *onResizeStrip);
    QRectF shownRect(const Block &block) const;
    QRectF widgetRectOf(const QRectF &grid) const;
    void updateGrid(const QRectF &grid);
    // The moving block with the glow under it.
    void updateMoving(const QRectF &rect);
    // Where the block of `key` is drawn now; empty when it is not laid out.
    QRectF rectOfKey(const QString &key) const;
    void clearHighlight();
    // The blocks in view, day by day, each day's from the top.
    std::vector<const Block *> blocksInView();
    // Moves the keyboard to the next block in view; false past the last one.
    bool focusBlock(bool next);
    void setFocusedKey(const QString &key);
    const Block *blockOfKey(const QString &key) const;
    void openWithHighlight(const Block &block);
    void setHovered(const QString &key);
    // Repaints the block whose opacity, button or resize bar is fading.
    void updateFading(const QString &key);

    void startMove();
    void recomputeDrag();
    void maybeAutoScroll(double globalY);
    QAbstractScrollArea *scrollArea() const;
    std::optional<double> scrollOffset() const;
    // The top of the part of the grid the enclosing view shows, in grid-box coordinates; far
    // above the grid when nothing encloses it.
    double visibleTop() const;
    // Follows the enclosing view's scroll, so the titles held at its top move with it.
    void watchScroll();
    void scrolled();
    void endGesture();

    void paintHeader(QPainter &painter, double width);
    // `area`: the dirty part in the painter's coordinates.
    void paintLines(QPainter &painter, double width, const QRectF &area);
    void paintBlock(QPainter &painter, const AppColors &c, const Block &block, const QRectF &rect,
                    bool moving, bool resizing);

    Clock &m_clock;
    bool m_isDesktop;
    Callbacks m_callbacks;
    QDate m_first;
    int m_count = 1;
    QDateTime m_now;
    int m_nowStamp = 0;
    TimeFormat m_timeFormat = TimeFormat::h24;
    double m_bottomSpacing = 0;

    QList<Activity> m_activities;
    QList<ActivityException> m_exceptions;
    OccurrenceExceptionIndex m_exceptionIndex;
    QHash<QDate, QList<Activity>> m_dayLists;
    QHash<QDate, QList<OverlapSlot>> m_columns;
    std::vector<DayLayout> m_layouts;

    // Gestures.
    enum class PressKind { none, create, block, resize, complete };
    PressKind m_press = PressKind::none;
    std::optional<Block> m_pressed;
    // A press on a card shows at once; its click opens the block once the highlight was seen.
    InstantPressedFeedback *m_feedback = nullptr;
    QString m_highlightedKey;
    QPointF m_pressGlobal;
    bool m_pressMoved = false;
    Subscription m_longPress;
    Subscription m_open;
    std::optional<Block> m_moving;
    std::optional<Block> m_resizing;
    double m_dragStartX = 0;
    double m_dragStartY = 0;
    double m_dragPointerX = 0;
    double m_dragPointerY = 0;
    double m_dragOriginTop = 0;
    double m_dragTop = 0;
    double m_dragDayOffset = 0;
    double m_dragStartScroll = 0;
    double m_resizeStartY = 0;
    double m_resizeStartHeight = 0;
    double m_resizeHeight = 0;
    QRectF m_lastDragRect;
    std::unique_ptr<DragAutoScroller> m_autoScroller;
    QString m_hoveredKey;
    QString m_focusedKey;
    // The focus ring shows only while the keyboard drives.
    bool m_keyboardDriven = false;
    SteppedPulse m_pulse{NowLinePulse::kPeriod, NowLinePulse::kSteps};
    KeyedTweens m_opacities;
    // Read once a paint: no opacity runs, so a block may reuse the opacity it last painted with.
    bool m_opacitiesAtRest = false;
    KeyedTweens m_buttonFades;
    KeyedTweens m_barFades;
    // A block that starts above the visible part keeps its title at that part's top; read once a
    // paint, and the top the titles were last held at.
    double m_paintedVisibleTop = 0;
    QPointer<QScrollBar> m_watchedBar;
    double m_watchedTop = 0;
};
