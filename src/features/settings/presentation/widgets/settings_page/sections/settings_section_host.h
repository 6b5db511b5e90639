#pragma once

#include "shared/widgets/kit_widget.h"

// The base of the settings sections: the content is built whole from the current values and
// built again when they or the language change. Sections keep no state of their own beyond what
// one build needs.
class SettingsSectionHost : public KitWidget {
    Q_OBJECT
public:
    explicit SettingsSectionHost(bool desktop, QWidget *parent = nullptr);

    bool isDesktopStyle() const { return m_desktop; }
    QWidget *content() const { return m_content; }

protected:
    virtual QWidget *build() = 0;
    // Call from the subclass's constructor once its members are set, and on every change.
    void rebuild();
    void retranslate() override { rebuild(); }

private:
    bool m_desktop;
    QWidget *m_content = nullptr;
};
