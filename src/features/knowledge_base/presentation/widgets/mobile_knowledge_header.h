#pragma once

#include "shared/widgets/kit_widget.h"

#include <functional>

class CircleIconButton;
class SettingsAvatarButton;

// The compact page's header: the title, the favourites and view buttons as tinted circles and,
// when the page can open the settings, the settings avatar.
class MobileKnowledgeHeader final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onOpenSettings;
        std::function<void()> onToggleView;
        std::function<void()> onShowFavorites;
        bool isListView = true;
    };
    explicit MobileKnowledgeHeader(Options options, QWidget *parent = nullptr);

    CircleIconButton *favoritesButton() const { return m_favorites; }
    CircleIconButton *viewButton() const { return m_view; }
    SettingsAvatarButton *settingsButton() const { return m_settings; }
    QString title() const;
    int preferredHeight() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    void place();

    Options m_options;
    CircleIconButton *m_favorites;
    CircleIconButton *m_view;
    SettingsAvatarButton *m_settings = nullptr;
};
