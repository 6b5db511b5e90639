#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QColor>
#include <QList>

#include <optional>

// The paired or found devices of the sync page as one painted list: a leading icon, the name
// over its state, and a trailing action glyph. Paired rows unpair from their trailing glyph (or
// Delete on the current row); found rows pair from anywhere on the row (or Enter). Up and Down
// move the current row.
class SyncDeviceList final : public KitWidget {
    Q_OBJECT
public:
    struct Row {
        QString deviceId;
        QString title;
        QString subtitle;
        AppIcon icon;
        QColor iconColor;
        AppIcon action;
    };
    enum class Kind { paired, found };

    static constexpr double kRowHeight = 56;

    explicit SyncDeviceList(Kind kind, QWidget *parent = nullptr);

    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }
    void setActionTip(const QString &tip) { m_actionTip = tip; }
    QRectF rowRect(int index) const;
    QRectF actionRect(int index) const;

    QSize sizeHint() const override;

signals:
    // A found row was chosen.
    void pairRequested(const QString &deviceId);
    // The unpair glyph of a paired row was chosen.
    void unpairRequested(const QString &deviceId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void environmentChanged() override;

private:
    std::optional<int> rowAt(QPointF point) const;
    void activate(int index, bool onAction);

    Kind m_kind;
    QList<Row> m_rows;
    QString m_actionTip;
    int m_current = 0;
    std::optional<int> m_hovered;
};
