#pragma once

#include <QList>
#include <QWidget>

// Keeps every page built and shows the one at the index.
class ScaledPageSwitcher : public QWidget {
    Q_OBJECT
public:
    explicit ScaledPageSwitcher(QWidget *parent = nullptr) : QWidget(parent) {}

    void setPages(const QList<QWidget *> &pages);
    void setIndex(int index);
    int index() const { return m_index; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> m_pages;
    int m_index = 0;
};
