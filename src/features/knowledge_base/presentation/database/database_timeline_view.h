#pragma once

#include "core/async/subscription.h"
#include "features/knowledge_base/domain/database/db_change.h"
#include "features/knowledge_base/domain/database/db_timeline_placement.h"
#include "features/knowledge_base/presentation/database/database_texts.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/laid_out_line.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

class SteppedPulse;
class Clock;
class KnowledgeBloc;
class KnowledgeItem;
class SettingsBloc;

// A database block on a day axis around today: a pill per dated row on its day, stacked in
// lanes; undated rows in a tray below. A left drag or Shift+wheel pans the axis; the plain wheel
// scrolls the page. "Now" is refreshed every minute on the injected clock.
// From the keyboard: Tab reaches the view and steps through its pills (by day, then lane), the
// tray's pills and "New page"; the arrows step the same way without leaving it. The focused one
// is ringed and scrolled into view; Enter or Space acts on it as a click does.
class DatabaseTimelineView final : public KitWidget {
    Q_OBJECT
public:
    static constexpr double kPillWidth = 120;
    static constexpr double kPillHeight = 32;

    struct Callbacks {
        std::function<void(const QString &rowId)> openRow;
        std::function<void()> addRow;
        std::function<void(const QDateTime &at)> createAt;
    };

    DatabaseTimelineView(KnowledgeBloc &knowledge, SettingsBloc *settings, Clock &clock, DatabaseTexts texts,
                         Callbacks callbacks, QWidget *parent = nullptr);
    ~DatabaseTimelineView() override;
    void setBlock(DatabaseBlockPtr block);
    void setTexts(DatabaseTexts texts);

    const DbTimelinePlacement &placement() const { return m_placement; }
    QDate today() const { return m_now.date(); }
    double scrollX() const { return m_scrollX; }
    void setScrollX(double x);
    double contentWidth() const;
    double areaHeight() const;
    // In this widget's coordinates.
    QRectF pillRect(const QString &rowId) const;
    QRectF newPageRect() const { return m_newPage; }
    // What the keyboard has focused: a row's id, or an empty id for "New page"; none while the
    // view has no focus.
    std::optional<QString> focusedTarget() const;
    QString hourLabel(int hour) const;
    QString dayLabel(int dayOffset) const;
    // Where a day's name is drawn: at the start of the day, held at the left edge while the day
    // is scrolled partly out of sight, so the name is never cut.
    QRectF dayLabelRect(int dayOffset) const;
    QString titleFor(const DbRow &row) const;
    bool isPulsing() const;
    // The glow of the current-time marker in this widget's coordinates: what a step of its pulse
    // repaints.
    QRectF nowLineRect() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void environmentChanged() override;

private:
    void relayout();
    void scheduleTick();
    void scrollToTodayOnce();
    void paintPill(QPainter &painter, const QRectF &rect, const DbRow &row,
                   bool titleWithinPill = false) const;
    // A day's name as drawn: measuring one shapes its text, too slow to do on every frame, so
    // names are kept until the next relayout (a new day, language, scale or texts).
    struct DayName {
        LaidOutLine line;
        double width = 0;
    };
    const DayName &dayName(int dayOffset) const;
    // The labels follow the time format of the settings.
    void relabel();
    // The marker's column in logical pixels, while "now" is in view.
    std::optional<QRectF> nowColumn() const;
    double dayWidth() const;
    const KnowledgeItem *pageOf(const DbRow &row) const;
    // Moves the keyboard focus to entry `index` of m_focusOrder, repainting the two rings.
    void focusEntry(int index);
    QRectF focusRingRect(const QString &target) const;
    void revealFocused();
    void repaintRing(int index);

    KnowledgeBloc &m_knowledge;
    SettingsBloc *m_settings;
    Clock &m_clock;
    DatabaseTexts m_texts;
    Callbacks m_callbacks;
    DatabaseBlockPtr m_block;
    DbTimelinePlacement m_placement;
    QDateTime m_now;
    Subscription m_tick;
    SteppedPulse *m_pulse = nullptr;
    double m_scrollX = 0;
    bool m_scrolledToToday = false;
    QList<QPair<QString, QRectF>> m_trayPills;
    QRectF m_trayLabel;
    QRectF m_newPage;
    double m_height = 0;
    // What Tab and the arrows step through, laid out with the rest: pills on the axis, then the
    // tray's, then "New page" (an empty id).
    QStringList m_focusOrder;
    int m_focusIndex = -1;
    // What a press below the axis landed on: "New page" (an empty id) or a tray pill's row.
    std::optional<QString> m_pressedBelow;
    std::optional<QString> targetBelowAxis(QPointF point) const;
    std::optional<QPointF> m_panFrom;
    // The pill on the axis a press that may pan began on; a release on it without panning opens it.
    std::optional<QString> m_pressedPill;
    std::optional<QString> pillAt(QPointF point) const;
    double m_panStartScroll = 0;
    bool m_panned = false;
    QStringList m_hourLabels;
    mutable QHash<int, DayName> m_dayNames;
    mutable bool m_pageIndexValid = false;
    mutable QHash<QString, const KnowledgeItem *> m_pageIndex;
};
