#pragma once

#include "features/activities/presentation/widgets/activities_page/activity_mode_spec.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <memory>

class AnimationController;
class NavIconButton;

// A round button showing the current mode; a click opens the other modes in a column below it,
// on the window, fading in and out over 180 ms, closed by a pick, a click elsewhere or Escape.
class CollapsedModePicker final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        ViewMode viewMode = ViewMode::list;
        TimelineDisplayMode displayMode = TimelineDisplayMode::timeline;
        QStringList modeOrder;
        std::function<void()> onToggleView;
        std::function<void(TimelineDisplayMode)> onSelectDisplayMode;
        double size = 38;
        bool glass = false;
    };
    explicit CollapsedModePicker(Options options, QWidget *parent = nullptr);
    ~CollapsedModePicker() override;
    void setOptions(Options options);

    void open();
    void close();
    bool isOpen() const { return m_menu != nullptr; }
    // The menu's keys in their order, while open.
    QStringList menuKeys() const { return m_menuKeys; }
    QWidget *menu() const { return m_menu; }
    // The scale the open menu is drawn at, 0.85 → 1 with an ease-out-back as it opens.
    double menuScale() const;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void environmentChanged() override;

private:
    void refresh();
    void fadeMenu(QWidget *menu);
    void placeShadow();

    Options m_options;
    NavIconButton *m_button = nullptr;
    QPointer<QWidget> m_menu;
    QStringList m_menuKeys;
    std::unique_ptr<AnimationController> m_fade;
    // The glass button's shadow, on the parent.
    QPointer<QWidget> m_shadow;
};
