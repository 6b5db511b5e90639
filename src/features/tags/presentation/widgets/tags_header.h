#pragma once

#include "shared/widgets/kit_widget.h"

#include <functional>

class SettingsAvatarButton;

// The tags page's heading: "Tags" in the page-title style; on compact windows across the row with
// the settings button at its end (only when the page can open the settings), on wider windows
// alone, inset like the grid.
class TagsHeader final : public KitWidget {
    Q_OBJECT
public:
    explicit TagsHeader(std::function<void()> onOpenSettings, QWidget *parent = nullptr);

    SettingsAvatarButton *settingsButton() const { return m_settings; }
    QString title() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    void place();
    bool isCompact() const { return sizeClass() == WindowSizeClass::compact; }

    std::function<void()> m_onOpenSettings;
    SettingsAvatarButton *m_settings = nullptr;
};
