/*
 * Keeps keyed rows in order and animates the removal of some of them. A row is live while it has
 * no controller and collapsing once it has one. setChildren() sorts the old rows into these two
 * groups and rebuilds m_rows from the weave; each tick of a controller then calls relayout(),
 * which stacks the rows and sets the column's height, while paintEvent() draws the collapsing ones
 * from their pictures. finishCollapse() takes a row out when its controller ends.
 */
#include "shared/animations/animated_removal_column.h"

#include "shared/animations/animation_controller.h"
#include "shared/utils/easing.h"

#include <QPaintEvent>
#include <QPainter>
#include <unordered_map>

AnimatedRemovalColumn::AnimatedRemovalColumn(QWidget *parent) : KitWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Defined here because the header only declares AnimationController, and destroying a unique_ptr
// to it needs the full type.
AnimatedRemovalColumn::~AnimatedRemovalColumn() = default;

void AnimatedRemovalColumn::setAlignment(Alignment alignment) {
    m_alignment = alignment;
    relayout();
}

QList<RemovalWeave::Entry> AnimatedRemovalColumn::entries() const {
    QList<RemovalWeave::Entry> entries;
    for (const auto &row : m_rows)
        entries.append({row->key, row->controller != nullptr, row->anchor});
    return entries;
}

// A collapsing row is passed over, since its widget is already on the way out.
QWidget *AnimatedRemovalColumn::widgetFor(const QString &key) const {
    for (const auto &row : m_rows)
        if (row->key == key && !row->controller) return row->widget;
    return nullptr;
}

std::optional<double> AnimatedRemovalColumn::collapseValue(const QString &key) const {
    for (const auto &row : m_rows)
        if (row->key == key && row->controller)
            return Easing::kEaseInOutCubic(std::clamp(row->controller->value(), 0.0, 1.0));
    return std::nullopt;
}

void AnimatedRemovalColumn::dropAll() {
    for (auto &row : m_rows)
        if (row->controller && row->widget) row->widget->deleteLater();
    m_rows.clear();
}

void AnimatedRemovalColumn::setChildren(const QList<Child> &children) {
    QStringList newKeys;
    QHash<QString, QWidget *> widgets;
    for (const Child &child : children) {
        newKeys.append(child.key);
        widgets.insert(child.key, child.widget);
    }
    // Has to be read before the rows are moved out below, which leaves null pointers in m_rows.
    const QList<RemovalWeave::Entry> before = entries();
    // Live rows by key, taken out of the list so they can be put back in the new order.
    std::unordered_map<QString, std::unique_ptr<Row>> live, collapsing;
    for (auto &row : m_rows)
        (row->controller ? collapsing : live)[row->key] = std::move(row);
    m_rows.clear();

    // Reuses the live row of a key, or makes one for a new key. The key is erased from the map, so
    // what remains in live afterwards is the rows that got no place in the new order.
    const auto liveRowFor = [&](const QString &key) {
        std::unique_ptr<Row> row = live.contains(key) ? std::move(live[key]) : std::make_unique<Row>();
        live.erase(key);
        row->key = key;
        QWidget *given = widgets.value(key);
        if (row->widget && row->widget != given) delete row->widget;
        row->widget = given;
        // setParent() hides a widget, so it has to be shown again.
        if (given && given->parentWidget() != this) {
            given->setParent(this);
            given->show();
        }
        return row;
    };

    // Without an animation the new list applies at once: collapses still running are cut short
    // too, and the widgets of keys no longer listed are deleted.
    if (!RemovalWeave::animates(before, newKeys, m_maxAnimatedRemovals)) {
        for (auto &[key, row] : collapsing)
            if (row->widget) delete row->widget;
        collapsing.clear();
        for (const QString &key : newKeys)
            m_rows.push_back(liveRowFor(key));
        for (auto &[key, row] : live)
            if (row->widget) delete row->widget;
        relayout();
        return;
    }

    const QList<RemovalWeave::Entry> woven = RemovalWeave::weave(before, newKeys);
    for (const RemovalWeave::Entry &entry : woven) {
        if (!entry.collapsing) {
            m_rows.push_back(liveRowFor(entry.key));
            continue;
        }
        std::unique_ptr<Row> row;
        // A collapse already under way keeps its controller and picture, so another update does
        // not restart it.
        if (collapsing.contains(entry.key)) {
            row = std::move(collapsing[entry.key]);
            collapsing.erase(entry.key);
        } else {
            // Leaving now: from here on it is its picture.
            row = std::move(live[entry.key]);
            live.erase(entry.key);
            row->anchor = entry.anchor;
            if (row->widget) {
                // Height and picture are fixed now; every later frame scales this height, not the
                // widget's.
                row->snapshotHeight = row->widget->height();
                row->snapshot = row->widget->grab();
                row->widget->hide();
            }
            // The callback keeps its own copy of the key, because the row may sit elsewhere in the
            // list by the time the collapse ends.
            const QString key = row->key;
            row->controller = std::make_unique<AnimationController>(m_duration);
            // Set before the signals are connected, so the jump to 1 causes no layout. reverse()
            // then runs down to 0.
            row->controller->setValue(1);
            connect(row->controller.get(), &AnimationController::ticked, this,
                    &AnimatedRemovalColumn::relayout);
            connect(row->controller.get(), &AnimationController::finished, this,
                    [this, key] { finishCollapse(key); });
            row->controller->reverse();
        }
        m_rows.push_back(std::move(row));
    }
    // Collapsing rows whose anchor has gone leave at once, and so does a row that left now behind
    // one of them: not woven, it would stay on the column, seen and clicked, with no row of its own.
    for (auto &[key, row] : collapsing)
        if (row->widget) row->widget->deleteLater();
    for (auto &[key, row] : live) {
        if (!row->widget) continue;
        row->widget->hide();
        // It may be delivering the event that removed it.
        row->widget->deleteLater();
    }
    relayout();
}

void AnimatedRemovalColumn::finishCollapse(const QString &key) {
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        // Both tests are needed: a live row with this key must not be taken out by the end of a
        // collapse.
        if ((*it)->key != key || !(*it)->controller) continue;
        if ((*it)->widget) (*it)->widget->deleteLater();
        // The controller is the sender: let it go once its signal has returned.
        (*it)->controller.release()->deleteLater();
        m_rows.erase(it);
        break;
    }
    relayout();
}

// A widget whose height depends on its width is asked for the column's full width; for others the
// size hint counts, but never less than the minimum height. A row without a widget takes no space.
double AnimatedRemovalColumn::naturalHeight(QWidget *widget) const {
    if (!widget) return 0;
    if (widget->hasHeightForWidth()) return widget->heightForWidth(width());
    return std::max(widget->sizeHint().height(), widget->minimumHeight());
}

double AnimatedRemovalColumn::rowHeight(const Row &row) const {
    if (!row.controller) return naturalHeight(row.widget);
    // A picture 80 high at an eased value of 0.25 takes up 20.
    return row.snapshotHeight * Easing::kEaseInOutCubic(std::clamp(row.controller->value(), 0.0, 1.0));
}

void AnimatedRemovalColumn::relayout() {
    double y = 0;
    for (auto &row : m_rows) {
        // y adds up unrounded and only the geometry is rounded, so rounding errors do not build up
        // from row to row. Collapsing rows need it too, for painting.
        row->y = y;
        const double h = rowHeight(*row);
        if (!row->controller && row->widget) {
            // Centred rows keep their hinted width up to that of the column: 200 in a column of
            // 300 starts at x = 50.
            const int w = m_alignment == Alignment::center
                              ? std::min(width(), row->widget->sizeHint().width())
                              : width();
            const int x = m_alignment == Alignment::center ? (width() - w) / 2 : 0;
            row->widget->setGeometry(x, qRound(y), w, qRound(h));
        }
        y += h;
    }
    const int total = qRound(y);
    // setFixedHeight() can bring a resize event and with it another relayout(); the test ends that
    // round, as the height then matches.
    if (total != height()) {
        setFixedHeight(total);
        updateGeometry();
    }
    // Needed even at an unchanged height, because the collapsing rows are painted by the column
    // itself.
    update();
}

QSize AnimatedRemovalColumn::sizeHint() const {
    double h = 0;
    for (const auto &row : m_rows)
        h += rowHeight(*row);
    return QSize(ipx(200), qRound(h));
}

// A new width can change the height of rows that wrap, and the place of centred ones.
void AnimatedRemovalColumn::resizeEvent(QResizeEvent *) {
    relayout();
}

void AnimatedRemovalColumn::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    for (const auto &row : m_rows) {
        if (!row->controller || row->snapshot.isNull()) continue;
        // One eased value drives both height and opacity, so the row is fully faded just as it
        // closes.
        const double v = Easing::kEaseInOutCubic(std::clamp(row->controller->value(), 0.0, 1.0));
        const QRectF box(0, row->y, width(), row->snapshotHeight * v);
        if (!box.intersects(event->rect())) continue;
        // Top edge fixed: the bottom is cut off as it shrinks.
        painter.save();
        painter.setClipRect(box);
        painter.setOpacity(v);
        // Measured in logical pixels: on a high-density screen the picture holds more device
        // pixels than the widget was wide.
        const double x = m_alignment == Alignment::center
                             ? (width() - row->snapshot.deviceIndependentSize().width()) / 2
                             : 0;
        painter.drawPixmap(QPointF(x, row->y), row->snapshot);
        painter.restore();
    }
}
