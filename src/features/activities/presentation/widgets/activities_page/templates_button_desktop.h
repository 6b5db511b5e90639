#pragma once

#include "features/activities/domain/entities/activity.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>

class ActivitiesBloc;
class ActivityTemplatesBloc;
class TemplatesCard;

// The "Templates" pill of the desktop mode bar; it opens the templates panel in a card under
// itself. Activities started there get the shell's initial due date.
class TemplatesButtonDesktop final : public KitWidget {
    Q_OBJECT
public:
    // The state holders must outlive the button.
    TemplatesButtonDesktop(ActivityTemplatesBloc &templates, ActivitiesBloc &activities,
                           std::function<std::optional<QDateTime>()> initialDueDate,
                           QWidget *parent = nullptr);
    ~TemplatesButtonDesktop() override;

    void open();
    TemplatesCard *card() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    ActivityTemplatesBloc &m_templates;
    ActivitiesBloc &m_activities;
    std::function<std::optional<QDateTime>()> m_initialDueDate;
    QPointer<TemplatesCard> m_card;
    bool m_hovered = false;
};
