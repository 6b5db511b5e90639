#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QFont>
#include <QStringList>

#include <functional>

class InstantPressedFeedback;

// A page card of a grid: up to three lines of preview over a title bar with the icon and the
// one-line title, and a tag chip under the title when given. Title-only cards centre their bar.
class ContentPreviewCard final : public KitWidget {
    Q_OBJECT
public:
    struct Content {
        QString title;
        AppIcon icon;
        QString preview;
        bool titleOnly = false;
        std::function<void()> onTap;
    };

    // The card owns `tagChip` and shows it under the title.
    explicit ContentPreviewCard(Content content, QWidget *tagChip = nullptr, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    struct Layout {
        QRectF preview;
        QStringList previewLines;
        QRectF titleBar, icon, title;
        QRectF chip;
    };
    Layout layout() const;
    double radius() const;

    Content m_content;
    // Wrapping the preview shapes its text: done once per width and font, not on every paint.
    struct WrappedPreview {
        double width = -1;
        QFont font;
        QStringList lines;
    };
    mutable WrappedPreview m_wrapped;
    QWidget *m_tagChip;
    InstantPressedFeedback *m_feedback = nullptr;
};
