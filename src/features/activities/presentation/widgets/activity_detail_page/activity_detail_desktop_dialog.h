#pragma once

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "shared/widgets/kit_widget.h"

class DesktopPageOverlay;
class UiScope;

// The form in a floating panel over the whole window: 700 wide at most, 0.82 of the height,
// a little above the centre, not scaled by the interface scale, its contents at 0.94. A click
// beside the panel or Escape dismisses it through the form, which saves first and may refuse.
class ActivityDetailDesktopDialog final : public KitWidget {
    Q_OBJECT
public:
    // `caller` gives the language and look the form starts with; the dialog is not made under it.
    ActivityDetailDesktopDialog(ActivityDetailDependencies dependencies,
                                ActivityDetailFormHost::Inputs inputs, QPointer<TabHandles> tab,
                                const QWidget *caller, QWidget *parent = nullptr);

    // What closes the frame around (the overlay dialog); set by whoever shows the dialog.
    void setOnClose(std::function<void()> close) { m_close = std::move(close); }
    ActivityDetailFormHost *host() const { return m_host; }
    DesktopPageOverlay *overlay() const { return m_overlay; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void environmentChanged() override;

private:
    void close();
    void dismiss();
    void followWindowWidth();

    std::function<void()> m_close;
    UiScope *m_scope = nullptr;
    DesktopPageOverlay *m_overlay;
    ActivityDetailFormHost *m_host = nullptr;
    bool m_pressedOutside = false;
};
