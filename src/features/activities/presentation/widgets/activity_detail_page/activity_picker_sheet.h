#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QColor>
#include <QList>

#include <functional>
#include <optional>

class InstantPressedFeedback;

// The compact form of the form's pickers: a grip, the bold title (and a line under it) and one
// card per option (its mark, the label and a muted line under it, a check on the selected one). A click or
// Enter chooses after the press feedback; Up and Down move between cards.
class ActivityPickerSheet final : public KitWidget {
    Q_OBJECT
public:
    struct Option {
        QString label;
        QString subtitle;
        std::optional<AppIcon> icon;
        std::optional<QColor> iconColor;
        std::optional<QColor> dot;
        bool selected = false;
    };

    ActivityPickerSheet(QString title, QList<Option> options, std::function<void(int index)> chosen,
                        QWidget *parent = nullptr);

    // A centred text button under the cards that answers -1.
    void setCancelText(QString text);
    // A line under the title.
    void setSubtitle(QString text);
    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    QRectF cancelRect() const;
    QRectF cardRect(int index) const;
    const QList<Option> &options() const { return m_options; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::optional<int> cardAt(QPointF point) const;
    double top() const;
    void choose(int index);

    QString m_title;
    QString m_subtitle;
    QString m_cancelText;
    QList<Option> m_options;
    std::function<void(int)> m_chosen;
    InstantPressedFeedback *m_feedback;
    std::optional<int> m_pressed;
    int m_focused = 0;
};
