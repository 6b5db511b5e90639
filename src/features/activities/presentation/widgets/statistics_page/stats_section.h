#pragma once

#include "shared/widgets/kit_widget.h"

#include <functional>

class QVBoxLayout;

// A titled section of the statistics page; the title follows the interface language.
class StatsSection final : public KitWidget {
    Q_OBJECT
public:
    StatsSection(std::function<QString(const AppLocalizations &)> title, QWidget *child,
                 QWidget *parent = nullptr);
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;
    void retranslate() override { update(); }

private:
    std::function<QString(const AppLocalizations &)> m_title;
    QVBoxLayout *m_layout;
};
