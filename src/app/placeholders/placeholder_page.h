#pragma once

#include "shared/widgets/kit_widget.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QPushButton;

// Stands for a screen that is not built yet: it shows the screen's name, and at most one action.
class PlaceholderPage : public KitWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(QString name, QWidget *parent = nullptr);

    const QString &name() const { return m_name; }
    // A button under the name.
    QPushButton *addAction(const QString &text, std::function<void()> onClick);

    // What the activities page answers for a new activity's day: none until it is built.
    std::optional<QDateTime> getInitialDueDateForNewActivity(bool /*desktop*/) const { return std::nullopt; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    void placeAction();

    QString m_name;
    QPushButton *m_action = nullptr;
};
