#pragma once

#include "shared/widgets/kit_widget.h"

#include <QList>

class SettingsText;

// A group of settings rows under an optional header: a plain column with full-width hairlines in
// the desktop style, one card with inset hairlines in the compact style.
class SettingsSection final : public KitWidget {
    Q_OBJECT
public:
    SettingsSection(const QString &header, QList<QWidget *> children, bool desktop,
                    QWidget *parent = nullptr);

    QList<QWidget *> children() const { return m_children; }
    // Null without a header.
    SettingsText *header() const { return m_header; }

private:
    QList<QWidget *> m_children;
    SettingsText *m_header = nullptr;
};
