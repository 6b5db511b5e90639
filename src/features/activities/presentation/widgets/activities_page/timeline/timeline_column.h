#pragma once

#include "core/async/subscription.h"
#include "features/activities/presentation/widgets/activities_page/activity_card.h"
#include "shared/animations/animation_controller.h"
#include "shared/animations/stepped_pulse.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>
#include <QHash>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppLocalizations;
class InstantPressedFeedback;
class SwipeToCompleteCard;
class TimelineActivityRow;

// The timeline of one day on compact windows: one row per timed activity in time order on a
// vertical axis, the free time between rows, children folded under their parents and a pulsing
// now line. Painted as one widget from one cached layout that paint and hit-testing share; it
// grows to its content and the host scrolls it. A row opens with a click (Enter), completes with
// a sideways swipe (Space) and reschedules with a long press, a right click or the menu key;
// a parent's children fold from the left of its row (Left/Right).
class TimelineColumn final : public KitWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const Activity &, QDate)> open;
        std::function<void(const Activity &)> complete;
        std::function<void(const Activity &)> reschedule;
    };
    // A shown row: `placed` positions and labels it, `acting` is what its actions receive.
    struct VisibleRow {
        Activity placed;
        Activity acting;
    };

    // The day view's empty 32 px header above the column. It is part of this widget because the
    // day symbol reaches 7 px above the column into it and would be clipped otherwise.
    static constexpr double kHeader = 32;
    static constexpr double kPadLeft = 8;
    static constexpr double kPadTop = 28;
    static constexpr double kPadRight = 20;
    static constexpr double kPadBottom = 32;
    static constexpr double kSymbol = 24;
    static constexpr double kSymbolLink = 11;
    static constexpr double kNowBand = 32;
    static constexpr double kGapIndent = 64;
    static constexpr auto kLongPress = std::chrono::milliseconds(500);
    static constexpr auto kFoldFade = std::chrono::milliseconds(200);

    explicit TimelineColumn(Callbacks callbacks, QWidget *parent = nullptr);
    ~TimelineColumn() override;

    // The timed, open rows of `activities` (already resolved for `day`) in time order; a row
    // that continues a multi-day activity is placed at its end time.
    static QList<VisibleRow> resolveVisibleActivities(const QList<Activity> &activities, QDate day);
    // Whether a collapsed ancestor among the visible rows hides `activity`. A parent chain that
    // comes back to an id it has passed ends there.
    static bool isFoldedAway(const Activity &activity, const QHash<QString, Activity> &visibleById,
                             const QHash<QString, bool> &expanded);

    // Relays out unless the list is the very list given before for the same day; a new `now`
    // alone moves the now line and the progress.
    void setInputs(const QList<Activity> &activities, QDate day, const QDateTime &now);
    // The user's time format; none gives 24-hour.
    void setTimeFormatter(std::function<QString(const QDateTime &)> format);

    bool isExpanded(const QString &id) const { return m_expanded.value(id, false); }
    void toggleExpanded(const QString &id);
    // "row-<id>" and "gap-<id>", top to bottom, collapsing rows included.
    QStringList itemKeys() const;
    QRectF itemRect(const QString &key) const;
    QRectF cardRect(const QString &activityId) const;
    std::optional<double> rowTop(const QString &activityId) const;
    // The top of the now line's band; none when it is not shown.
    std::optional<double> nowLineTop() const { return m_nowTop; }
    int childCount(const QString &id) const { return int(m_children.value(id).size()); }
    int gapMinutes(const QString &key) const;
    std::optional<QString> currentId() const { return m_currentId; }
    SwipeToCompleteCard *swipeFor(const QString &activityId) const { return m_swipes.value(activityId); }
    bool isEmpty() const { return m_visible.isEmpty(); }
    bool isCollapsing(const QString &key) const;
    static constexpr auto kCollapse = std::chrono::milliseconds(280);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    struct Item {
        bool isGap = false;
        QString key;
        QString id;  // the row's activity, or the row a gap follows
        int row = 0; // index into m_visible; stale on a collapsing row
        double y = 0;
        double height = 0;
        // Where the now line takes the row to be: its top below the first row's and its height
        // as estimated from the description alone, in unscaled pixels.
        double estimatedTop = 0;
        double estimatedHeight = 0;
        int gapMinutes = 0;
        // A row that left (completed or folded) shrinks away with the look it last had.
        std::shared_ptr<AnimationController> collapse;
        std::shared_ptr<const TimelineActivityRow> frozen;
    };

    void rebuild(bool animate);
    void layout(bool animate = false);
    void position();
    static double presenceOf(const Item &item);
    void reindex();
    void placeNowLine();
    ActivityCardEnvironment cardEnvironment() const;
    const TimelineActivityRow &rowPainter(const Item &item) const;
    std::unique_ptr<TimelineActivityRow> makeRow(int row) const;
    QRectF rowRect(const Item &item) const;
    // Over the fold toggle of a parent's row: its leftmost strip or its indicator.
    bool onToggle(const Item &item, QPointF point) const;
    QRectF nowBand() const;
    QRectF nowBandAt(double top) const;
    // The part of the band that a step of the pulse changes.
    QRectF nowPulseRect() const;
    QRectF nowPulseRectAt(double top) const;
    int itemAt(QPointF point) const;
    int itemIndexOf(const QString &activityId) const;
    const Activity &acting(const Item &item) const { return m_visible[item.row].acting; }
    const QString &idOf(const Item &item) const { return item.id; }
    SwipeToCompleteCard &swipeOf(const Item &item);
    void dropIdleSwipes();
    void setCurrent(const std::optional<QString> &id);
    void revealCurrent();
    void updateRow(const QString &activityId);
    void paintRow(QPainter &painter, const Item &item) const;
    void paintSymbols(QPainter &painter) const;
    void runPulse();

    Callbacks m_callbacks;
    QList<Activity> m_activities;
    QDate m_day;
    QDateTime m_now;
    bool m_hasInputs = false;
    std::function<QString(const QDateTime &)> m_formatTime;
    std::shared_ptr<const AppLocalizations> m_texts;

    QList<VisibleRow> m_visible;
    QHash<QString, Activity> m_visibleById;
    QHash<QString, QList<Activity>> m_children;
    QHash<QString, QString> m_titles;
    QHash<QString, bool> m_expanded;
    // Badge and chevron cross-fading after a fold, by parent id.
    QHash<QString, std::shared_ptr<AnimationController>> m_foldFades;

    std::vector<Item> m_items;
    QHash<QString, int> m_rowIndex; // activity id -> item
    mutable QHash<QString, std::shared_ptr<const TimelineActivityRow>> m_painters;
    double m_contentBottom = 0;
    double m_height = 0;
    std::optional<double> m_nowTop;
    SteppedPulse m_pulse{NowLinePulse::kPeriod, NowLinePulse::kSteps};

    QHash<QString, SwipeToCompleteCard *> m_swipes;
    InstantPressedFeedback *m_feedback = nullptr;
    std::optional<QString> m_pressedId;
    // The parent whose fold toggle is held down; it folds when let go on the same toggle.
    std::optional<QString> m_togglePressId;
    std::optional<QString> m_currentId;
    QPointF m_pressPoint;
    QPointF m_lastMouse;
    bool m_pressMoved = false;
    bool m_swipeTook = false;
    bool m_pressOnCheckBox = false;
    bool m_longPressed = false;
    // The focus ring shows only while the keyboard is driving.
    bool m_keyboardDriven = false;
    Subscription m_longPress;
};
