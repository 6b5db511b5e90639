#pragma once

#include "shared/widgets/kit_widget.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>

#include <functional>
#include <optional>

// A line or paragraph of settings text, always plain (names and e-mails come from outside), in a
// text role of the look and at the interface scale. Single lines are cut with an ellipsis.
class SettingsText final : public KitWidget {
    Q_OBJECT
public:
    enum class Role { headline, title, body, muted, small, header, sectionHeader, value };

    SettingsText(QString text, Role role, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setWrap(bool wrap);
    void setAlignment(Qt::Alignment alignment);
    void setWeight(std::optional<int> weight);
    // None: the role's colour from the look.
    void setColor(std::optional<QColor> color);
    QColor color() const;
    QFont font() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    // Layouts ask for the size hint many times per pass; the font and its metrics are kept.
    const QFontMetricsF &metrics() const;

    QString m_text;
    Role m_role;
    bool m_wrap = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<int> m_weight;
    std::optional<QColor> m_color;
    mutable std::optional<QFont> m_font;
    mutable double m_fontScale = 0;
    mutable std::optional<QFontMetricsF> m_metrics;
};
