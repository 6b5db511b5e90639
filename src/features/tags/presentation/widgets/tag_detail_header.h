#pragma once

#include "shared/widgets/kit_widget.h"

#include <functional>

class CircleIconButton;

// The heading of a tag's page: a back button when the page can go back, the tag's name and a
// button with three dots that edits the tag. Larger on compact windows.
class TagDetailHeader final : public KitWidget {
    Q_OBJECT
public:
    TagDetailHeader(std::function<void()> onBack, std::function<void()> onEdit, QWidget *parent = nullptr);

    void setName(const QString &name);
    const QString &name() const { return m_name; }
    CircleIconButton *backButton() const { return m_back; }
    CircleIconButton *editButton() const { return m_edit; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    bool isCompact() const { return sizeClass() == WindowSizeClass::compact; }
    void place();

    QString m_name;
    CircleIconButton *m_back = nullptr;
    CircleIconButton *m_edit;
};
