#pragma once

#include "shared/widgets/kit_widget.h"

#include <QList>

class FadeScaleDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

// The body of a database menu: a column of controls as wide as the menu asks, with 12 px around
// it, on the menu surface of the dialog that holds it; a window too narrow for it narrows it.
// Gaps are logical lengths that follow the interface scale; rows that come and go while it is
// open resize the dialog, so nothing is squeezed beyond what the window can hold.
class DbDialogPanel : public KitWidget {
    Q_OBJECT
public:
    // `contentWidth` in logical pixels, the margins not counted.
    explicit DbDialogPanel(double contentWidth, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }
    void add(QWidget *widget, int stretch = 0);
    // Answers the gap's index, for `setGap`.
    int addSpacing(double logical);
    void setGap(int index, double logical);
    // A heading in the label style and the secondary text colour, with room above and below it.
    QLabel *heading(const QString &text, double above, double below);
    // A line in the middle of 20 px.
    void divider();
    // A small outlined field (radius 12), as the menus' names and searches are.
    QLineEdit *field(const QString &text, const QString &hint);
    // Everything is applied as it is chosen; this only closes the dialog.
    QPushButton *doneButton(const QString &text);
    void close();

    // The dialog style of the database menus: the menu surface, corners of 20.
    static FadeScaleDialog *show(QWidget *context, DbDialogPanel *panel);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void environmentChanged() override;

private:
    void styleHeading(QLabel *label) const;
    void styleLine(QFrame *line) const;

    QVBoxLayout *m_column;
    double m_contentWidth;
    QList<QPair<QSpacerItem *, double>> m_spacings;
    QList<QLabel *> m_headings;
    QList<QFrame *> m_lines;
};
