#pragma once

#include "core/async/latest_worker_answer.h"
#include "core/async/subscription.h"
#include "features/activities/presentation/widgets/activities_page/activity_card.h"
#include "features/activities/presentation/widgets/activities_page/mobile_list_sections.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnimationController;
class InstantPressedFeedback;
class SwipeToCompleteCard;

// The compact list of one day: today's, overdue and undated activities, painted as one widget
// from one cached layout that paint and hit-testing share, so a day of thousands of rows costs
// one row per hover, press or swipe. It grows to the height of its rows; the host scrolls it.
// Rows complete with a sideways swipe (or Space), open with a click (or Enter), and undated rows
// reorder after a 500 ms hold. Up to two rows that leave in an update collapse away.
class MobileListMode final : public KitWidget {
    Q_OBJECT
public:
    struct Callbacks {
        MobileListSections::Resolver resolve;
        std::function<void(const Activity &, QDate)> open;
        std::function<void(const Activity &)> complete;
        // Old index, new index counting the dragged row's old place, undated rows in their order.
        std::function<void(int, int, const QList<Activity> &)> reorder;
        // Makes, on a worker, a resolver for these exceptions that is used there only. Without it
        // every list is sorted on the UI thread.
        std::function<MobileListSections::Resolver(const QList<ActivityException> &)> workerResolver;
    };

    // From this many activities on, a new list or day is sorted on a worker while the rows
    // already shown stay; below it the work is shorter than the trip to the worker and back.
    static constexpr qsizetype kWorkerThreshold = 2000;

    static constexpr auto kCollapse = std::chrono::milliseconds(280);
    static constexpr auto kLongPress = std::chrono::milliseconds(500);

    explicit MobileListMode(Callbacks callbacks, QWidget *parent = nullptr);
    ~MobileListMode() override;

    static bool hasVisibleActivities(const QList<Activity> &activities, QDate day,
                                     const QList<ActivityException> &exceptions) {
        return MobileListSections::hasVisibleActivities(activities, day, exceptions);
    }

    // Recomputes unless both lists are the very lists given before and the day is the same;
    // a new `now` alone only refreshes the day header.
    void setInputs(const QList<Activity> &activities, const QList<ActivityException> &exceptions, QDate day,
                   const QDateTime &now);
    void setBottomPadding(double logical);
    // The user's time format for the cards; none gives 24-hour.
    void setTimeFormatter(std::function<QString(const QDateTime &)> format);

    const MobileListSections &sections() const { return m_sections; }
    int recomputeCount() const { return m_recomputes; }
    // Whether new inputs are being sorted on a worker (the rows shown are of the inputs before).
    bool isPreparing() const { return m_preparation.isPending(); }
    // The keys of the laid-out rows, collapsing ones included, top to bottom.
    QStringList rowKeys() const;
    QString headerText(const QString &key) const;
    // A row's rectangle in this widget; empty for an unknown key.
    QRectF rowRect(const QString &key) const;
    std::optional<QString> currentKey() const;
    SwipeToCompleteCard *swipeFor(const QString &key) const;
    bool isCollapsing(const QString &key) const;
    // The y of an activity's row in this widget, for a host that scrolls to it.
    std::optional<double> rowTop(const QString &activityId) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    enum class Section { day, overdue, undated };
    struct Row {
        QString key;
        bool isHeader = false;
        Section section = Section::day;
        Activity activity = Activity(Activity::Fields{});
        // Index in its section; the undated reorder counts with it.
        int index = 0;
        // Logical-width-dependent, cached until the width, look or rows change.
        double height = 0;
        double y = 0;
        // 1 for a live row, falling to 0 while it collapses.
        double presence = 1;
        std::shared_ptr<AnimationController> collapse;
        // Made at the first paint after a layout, so scrolling does not format texts again.
        mutable std::shared_ptr<const ActivityCard> card;
    };

    void takeSections(const QList<Activity> &activities, const QList<ActivityException> &exceptions,
                      QDate day, MobileListSections sections);
    void rebuildRows(bool animate);
    void measure();
    void position();
    static double presenceOf(const Row &row);
    ActivityCardEnvironment cardEnvironment() const;
    ActivityCard cardFor(const Row &row) const;
    const ActivityCard &cachedCard(const Row &row) const;
    QRectF cardRect(const Row &row) const;
    void paintRow(QPainter &painter, const Row &row) const;
    int rowAt(QPointF point) const;
    int rowIndexOf(const QString &key) const;
    void reindex();
    SwipeToCompleteCard &swipeOf(const Row &row);
    void dropIdleSwipes();
    void setCurrent(int rowIndex);
    void revealCurrent();
    void startReorder();
    int reorderTarget() const;
    void finishReorder();
    QString dayHeader() const;

    Callbacks m_callbacks;
    QList<Activity> m_activities;
    QList<ActivityException> m_exceptions;
    QDate m_day;
    QDateTime m_now;
    bool m_hasInputs = false;
    // The inputs asked last; they differ from the shown ones while a worker sorts them.
    QList<Activity> m_askedActivities;
    QList<ActivityException> m_askedExceptions;
    QDate m_askedDay;
    LatestWorkerAnswer m_preparation;
    MobileListSections m_sections;
    int m_recomputes = 0;
    double m_bottomPadding = 120;
    std::function<QString(const QDateTime &)> m_formatTime;
    std::shared_ptr<const AppLocalizations> m_texts;

    std::vector<Row> m_rows;
    QHash<QString, int> m_index;
    double m_measuredWidth = -1;
    double m_contentHeight = 0;

    QHash<QString, SwipeToCompleteCard *> m_swipes;
    InstantPressedFeedback *m_feedback = nullptr;
    std::optional<QString> m_pressedKey;
    std::optional<QString> m_currentKey;
    QPointF m_lastMouse;
    QPointF m_pressPoint;
    bool m_pressMoved = false;
    bool m_swipeTook = false;
    bool m_pressOnCheckBox = false;
    Subscription m_longPress;
    std::optional<QString> m_reorderKey;
    double m_reorderDy = 0;
    std::unique_ptr<AnimationController> m_lift;
};
