#pragma once

#include <QScrollArea>

// A vertical scroll area that asks for its content's whole height: in a column whose height is
// bounded (a dialog kept inside the window) it takes what the content needs up to the room left
// and scrolls beyond it. A control inside that takes the keyboard is brought into view, however
// it got there. Wheels scroll it as every list of the program scrolls.
class FittedScrollArea final : public QScrollArea {
    Q_OBJECT
public:
    // Takes `content` as its widget; the content follows the area's width.
    explicit FittedScrollArea(QWidget *content, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void bringIntoView(QWidget *focused);
};
