#pragma once

#include "core/async/latest_worker_answer.h"
#include "core/async/subscription.h"
#include "core/tags/domain/entities/tag.h"
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"
#include "features/activities/presentation/utils/activity_mutations.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_row.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_sections.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/domain/entities/knowledge_item_patch.h"
#include "shared/animations/animation_controller.h"
#include "shared/animations/keyed_tweens.h"
#include "shared/widgets/kit_widget.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class ActivitiesBloc;
class AnchoredMenu;
class InstantPressedFeedback;
class SettingsBloc;

// The list mode of the desktop page: one day's activities in "Overdue", the day and "No date",
// as one painted table laid out at its full height for the host's scroll view. The layout is
// computed once per change of the lists or the day and shared by painting and hit-testing.
// Up and Down move between rows, Enter opens, Space completes, Ctrl+Up and Ctrl+Down move an
// undated row; Left, Right and a sideways wheel scroll the table.
class DesktopListPanel final : public KitWidget, private TimelineMutationHost {
    Q_OBJECT
public:
    struct Params {
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        QDate selectedDate;
        QList<Tag> tags;
        QList<KnowledgeItem> knowledgeItems;
        // Sets these fields of a stored page, never a whole copy of it.
        std::function<void(const QString &id, const KnowledgeItemPatch &patch)> onKnowledgeUpdate;
        std::function<void(const QString &)> onKnowledgeDelete;
        // A linked item chosen in the knowledge menu; the host opens its editor page.
        std::function<void(const KnowledgeItem &)> onOpenKnowledgeItem;
        double bottomSpacing = 0;
    };

    // The state holders must outlive the panel; the settings give the time format. Without the
    // activities holder the panel only shows.
    DesktopListPanel(ActivitiesBloc *bloc, const SettingsBloc *settings, QWidget *parent = nullptr);
    ~DesktopListPanel() override;

    // From this many activities on, new lists are prepared on a worker while the rows already
    // shown stay; below it the work is shorter than the trip to the worker and back.
    static constexpr qsizetype kWorkerThreshold = 2000;

    // Opens an activity's form; by default the detail overlay over the panel's window.
    using DetailOpener =
        std::function<void(QWidget *context, const Activity &activity, QDateTime initialDueDate)>;
    void setDetailOpener(DetailOpener opener) { m_openDetail = std::move(opener); }

    void setParams(Params params);
    const Params &params() const { return m_params; }

    const DesktopListSections &sections() const { return m_sections; }
    int recomputeCount() const { return m_recomputes; }
    // Whether new lists are being prepared on a worker (the rows shown are of the lists before).
    bool isPreparing() const { return m_preparation.isPending(); }
    int rowCount() const { return int(m_rows.size()); }
    const DesktopListRow &row(int index) const { return m_rows[index]; }
    // The row's rectangle in this widget; empty for an index out of range.
    QRectF rowRect(int index) const;
    QRectF cellRect(int index, DesktopListRow::Cell cell) const;
    std::optional<int> rowAt(QPointF point) const;
    std::optional<int> hoveredRow() const { return m_hovered; }
    // How far a row's check box has faded in over its icon, 0 to 1 (completed rows: 1).
    double markShown(int row) const;
    // How far a row's check box has turned from empty to ticked, 0 to 1; a change runs 160 ms.
    double checkLook(int row) const;
    // Whether the row shows the press highlight.
    bool isRowPressed(int row) const;
    // The size of the carried row, 1 to 1.05 as the pick-up eases in.
    double carriedScale() const;
    // The texts drawn as titles and section headers, top to bottom.
    QStringList headings() const;
    // Scrolls the host so that the activity's row is seen; false when it is not listed.
    bool revealActivity(const QString &id);
    double horizontalOffset() const { return m_horizontalOffset; }
    // How far the table scrolls sideways: 0 when the panel is as wide as the table.
    double horizontalRange() const;
    void setHorizontalOffset(double offset);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The sideways offset or its range changed.
    void horizontalScrollChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    enum class ItemKind { title, header, section, row, empty };
    struct Item {
        ItemKind kind;
        double top;
        double height;
        QString text;
        QColor color;
        int row = -1;
    };
    enum class Section { overdue, today, noDate };

    // What new lists give apart from the day's rows, made where the lists are read.
    struct Prepared {
        DesktopListFacts facts;
        DesktopListSections sections;
        QHash<QString, Activity> activitiesById;
    };
    static Prepared prepare(const QList<Activity> &activities, const QList<ActivityException> &exceptions,
                            std::optional<QDate> day);

    void recompute();
    void prepareInWorker();
    void acceptPrepared(QDate day, Prepared prepared);
    void finishRecompute();
    // A change of the stored lists keeps the shaped texts of the rows that still read the same;
    // a change of language, look or scale shapes them all again.
    enum class ShapedTexts { kept, dropped };
    void buildRows(ShapedTexts shaped = ShapedTexts::dropped);
    void relayout();
    void fitColumns();
    // The row's box, where its cells are painted and hit.
    QRectF rowBox(int index) const;
    DesktopListRow makeRow(const Activity &activity, const AppLocalizations &texts) const;
    const Activity &stored(const Activity &shown) const;
    bool isShown(const QString &id) const;
    std::optional<int> indexOf(const QString &id) const;
    void updateRow(std::optional<int> index);
    double tableWidth() const;
    // Row coordinates to table coordinates and back, taking the sideways scroll into account.
    QPointF toTable(QPointF point) const { return point + QPointF(m_horizontalOffset, 0); }
    int noDateIndexOf(int row) const;

    void open(const Activity &shown);
    void toggleComplete(const Activity &shown);
    void toggleInProgress(const Activity &shown);
    // Writes what `after` changed of `before`, the copy the action worked on.
    void update(const Activity &before, const Activity &after);
    void openTimeMenu(const QString &id, QPoint globalPosition);
    void pickTime(const QString &id, QString which);
    void openKnowledgeMenu(const QString &id, QPoint globalPosition);
    void openKnowledgePicker(const QString &id, QPoint globalPosition);
    void openTagsPicker(const QString &id, QPoint globalPosition);
    // The list the menu ticked, which is what the row shows, gains or loses `entry`.
    void toggleLinked(const QString &id, ActivityMutations::LinkedItems items, const QString &entry);
    QCoro::Task<> changeOccurrenceLinks(Activity shown, QDate day, ActivityMutations::LinkedItems items,
                                        QStringList ids);
    void dropCarried(double y);
    void moveUndated(int from, int to);

    bool isTimelineShown() const override;
    void onTimelineRefresh() override {}

    DetailOpener m_openDetail;
    ActivitiesBloc *m_bloc;
    const SettingsBloc *m_settings;
    Params m_params;
    QDate m_day;
    bool m_computed = false;
    int m_recomputes = 0;
    DesktopListSections m_sections;
    // Made again only when the activities or the exceptions are new lists.
    DesktopListFacts m_facts;
    QList<Activity> m_factsActivities;
    QList<ActivityException> m_factsExceptions;
    bool m_hasFacts = false;
    // Only the answer for the lists asked last is taken.
    LatestWorkerAnswer m_preparation;
    QList<Activity> m_preparingActivities;
    QList<ActivityException> m_preparingExceptions;
    QHash<QString, Tag> m_tagsById;
    QHash<QString, KnowledgeItem> m_knowledgeById;
    QHash<QString, Activity> m_activitiesById;
    QList<DesktopListRow> m_rows;
    // Each painted row's shaped texts, dropped with the rows, the columns or the look they were
    // made for, and bounded: a long scroll through the list must not keep every row's.
    mutable QHash<int, DesktopListRow::Texts> m_rowTexts;
    const DesktopListRow::Texts &rowTexts(int row) const;
    QList<Section> m_rowSections;
    QList<Item> m_items;
    QList<int> m_rowItems;
    double m_height = 0;
    double m_horizontalOffset = 0;
    DesktopListColumns m_columns;
    double m_horizontalRange = 0;
    std::optional<int> m_hovered;
    void fadeMarks(std::optional<int> from, std::optional<int> to);
    // The hovered row's check box fades in while the row left fades back to its icon.
    AnimationController m_markIn{std::chrono::milliseconds(120)};
    AnimationController m_markOut{std::chrono::milliseconds(120)};
    std::optional<int> m_markInRow;
    std::optional<int> m_markOutRow;
    // A change of a row's completion eases its check box over 160 ms, by activity id.
    mutable KeyedTweens m_checkLooks{std::chrono::milliseconds(160), std::nullopt};
    // The press highlight of the row that opens (at least 110 ms), and the open 40 ms after the
    // release; the check box, the status and the menu cells act on their own.
    InstantPressedFeedback *m_feedback = nullptr;
    QString m_highlightId;
    QString m_tapId;
    void pressRow(const QString &id, QPointF globalPosition);
    void cancelPress();
    // The carried row grows to 105 % as it is picked up.
    AnimationController m_pickUp{std::chrono::milliseconds(250)};
    QRectF carriedRect() const;
    std::optional<int> m_pressed;
    DesktopListRow::Cell m_pressedCell = DesktopListRow::Cell::none;
    bool m_pressConsumed = false;
    QPointF m_pressPosition;
    int m_focusedRow = -1;
    // The focus ring shows only while the keyboard moves through the rows.
    bool m_keyboardFocus = false;
    // The undated row held to be moved, and where the pointer carries it.
    std::optional<int> m_carried;
    double m_carryY = 0;
    Subscription m_holdTimer;
    TimelineMutationController *m_mutations = nullptr;
    QPointer<AnchoredMenu> m_menu;
};
