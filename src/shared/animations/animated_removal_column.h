#pragma once

#include "shared/animations/removal_weave.h"
#include "shared/widgets/kit_widget.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>

#include <chrono>
#include <memory>

class AnimationController;

// A column of keyed rows that lets one or two rows that disappear in an update shrink towards
// their top edge and fade in place while the rows below move up; any other change shows at
// once. A row keeps its widget, and so its state, for as long as its key stays. A collapsing
// row is drawn from a picture taken when it started, and takes no input.
class AnimatedRemovalColumn final : public KitWidget {
    Q_OBJECT
public:
    struct Child {
        QString key;
        QWidget *widget;
    };
    enum class Alignment { start, center };

    explicit AnimatedRemovalColumn(QWidget *parent = nullptr);
    ~AnimatedRemovalColumn() override;

    // Keys are unique. The column owns the widgets; a key given a new widget drops its old one.
    void setChildren(const QList<Child> &children);
    void setAlignment(Alignment alignment);
    void setDuration(std::chrono::milliseconds duration) { m_duration = duration; }
    void setMaxAnimatedRemovals(int count) { m_maxAnimatedRemovals = count; }

    QList<RemovalWeave::Entry> entries() const;
    QWidget *widgetFor(const QString &key) const;
    // The eased value of a collapsing row (1 → 0); none for a live or unknown key.
    std::optional<double> collapseValue(const QString &key) const;
    // Lays the rows out for the current moment; the frames of a collapse call it.
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Row {
        QString key;
        QPointer<QWidget> widget;
        std::optional<QString> anchor;
        std::unique_ptr<AnimationController> controller;
        QPixmap snapshot;
        double snapshotHeight = 0;
        double y = 0;
    };

    double rowHeight(const Row &row) const;
    double naturalHeight(QWidget *widget) const;
    void finishCollapse(const QString &key);
    void dropAll();

    std::vector<std::unique_ptr<Row>> m_rows;
    Alignment m_alignment = Alignment::start;
    std::chrono::milliseconds m_duration{280};
    int m_maxAnimatedRemovals = 2;
};
