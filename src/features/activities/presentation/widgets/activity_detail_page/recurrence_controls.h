#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// A row of mutually exclusive segments in a rounded pill, or a centred row of separate chips.
// The selection's tint slides to a newly selected segment over 180 ms. A click, or Left/Right
// from the keyboard, reports a segment even when it is already selected.
class SegmentedPill final : public KitWidget {
    Q_OBJECT
public:
    struct Segment {
        QString label;
        int value = 0;
    };

    SegmentedPill(QList<Segment> segments, int selected, std::function<void(int)> onChanged,
                  bool chips = false, QWidget *parent = nullptr);

    // Slides the tint from `previous` when it names another segment.
    void animateFrom(int previous);
    // Selects `value` in place, sliding the tint from the segment selected until now.
    void select(int value);
    int selected() const { return m_selected; }
    QRectF segmentRect(int index) const;
    double tintProgress() const { return m_slide.value(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    int indexOf(int value) const;

    QList<Segment> m_segments;
    int m_selected;
    std::optional<int> m_previous;
    std::function<void(int)> m_onChanged;
    bool m_chips;
    QList<QRectF> m_rects;
    // The segment under the primary button's press; a release on it reports it.
    std::optional<int> m_pressed;
    AnimationController m_slide;
};

// Numbered circles that toggle, wrapped and centred: the weekdays or the days of the month.
class CircleDayPicker final : public KitWidget {
    Q_OBJECT
public:
    CircleDayPicker(int count, QList<int> selected, std::function<QString(int)> labelOf,
                    std::function<void(int)> onToggle, bool desktop, QWidget *parent = nullptr);

    void setSelected(QList<int> selected);

    QRectF circleRect(int number) const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QList<QRectF> layoutFor(double width) const;

    int m_count;
    QList<int> m_selected;
    std::function<QString(int)> m_labelOf;
    std::function<void(int)> m_onToggle;
    bool m_desktop;
    int m_focused = 1;
    // The circle under the primary button's press (0-based); a release on it toggles it.
    std::optional<int> m_pressed;
};

// A number between minus and plus buttons, with a unit after it. The field takes digits only and
// reports a typed number only when it is a whole number above 0 that fits an int; the buttons
// step by one through `onStep`, and the host clamps.
class RecurrenceStepperPill final : public KitWidget {
    Q_OBJECT
public:
    RecurrenceStepperPill(QString text, QString unitLabel, std::function<void(int delta)> onStep,
                          std::function<void(int value)> onChanged, bool desktop,
                          std::optional<double> fieldWidth = std::nullopt, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_line; }
    QWidget *minusButton() const { return m_minus; }
    QWidget *plusButton() const { return m_plus; }

    // Shows `text` unless the field already does, so digits being typed keep their caret.
    void setText(const QString &text);
    void setUnitLabel(const QString &unitLabel);
    // Every edit of the field, reported before the number it may give.
    void setOnTextEdited(std::function<void(const QString &)> onTextEdited);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_line;
    QWidget *m_minus;
    QWidget *m_plus;
    QLabel *m_unit;
    std::function<void(const QString &)> m_onTextEdited;
};
