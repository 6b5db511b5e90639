#pragma once

#include "shared/widgets/kit_widget.h"

#include <QList>

class QVBoxLayout;

// A small muted caption over a section; upper case with wider spacing on compact only. With a
// trailing button the two share a row, the button at the far end.
class ActivityDetailSectionLabel final : public KitWidget {
    Q_OBJECT
public:
    ActivityDetailSectionLabel(QString text, bool desktop, QWidget *trailing = nullptr,
                               QWidget *parent = nullptr);
    QString shownText() const;
    void setText(const QString &text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_text;
    bool m_desktop;
    QWidget *m_trailing;
};

// A labelled section: the entries stacked with a thin divider between neighbours. On compact
// they sit together in one card with the dividers inset; on desktop on the form's background.
class ActivityDetailFormGroup final : public KitWidget {
    Q_OBJECT
public:
    ActivityDetailFormGroup(const QString &label, QList<QWidget *> entries, bool desktop,
                            QWidget *labelTrailing = nullptr, QWidget *parent = nullptr);
    // Without a label (the desktop primary section).
    ActivityDetailFormGroup(QList<QWidget *> entries, bool desktop, QWidget *parent = nullptr);

    ActivityDetailSectionLabel *label() const { return m_label; }
    QList<QWidget *> entries() const { return m_entries; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build(QList<QWidget *> entries);

    bool m_desktop;
    ActivityDetailSectionLabel *m_label = nullptr;
    QWidget *m_card = nullptr;
    QList<QWidget *> m_entries;
    QList<QWidget *> m_dividers;
};
