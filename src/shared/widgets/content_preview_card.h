#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QFont>
#include <QStringList>

#include <functional>

class InstantPressedFeedback;

// A page card of a grid: up to three lines of preview over a title bar with the icon and the
// one-line title, and a tag chip under the title when given. Title-only cards centre their bar.
// Views that paint many cards themselves draw the same face with `paintFace`.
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

    // Where a card is drawn: its look, interface scale and window size class.
    struct Look {
        const AppTheme &theme;
        double scale = 1;
        bool compact = false;
    };
    // The card's face in `box`: `previewLines` are the preview as `wrapPreview` gave it for that
    // width; `chipHeight` keeps room for a tag chip under the title. Answers the chip's place.
    static QRectF paintFace(QPainter &painter, const QRectF &box, const Look &look, const QString &title,
                            AppIcon icon, const QStringList &previewLines, bool titleOnly,
                            double chipHeight = 0);
    // The preview as a card `cardWidth` wide shows it: at most three lines.
    static QStringList wrapPreview(const QString &preview, const Look &look, double cardWidth);
    static double radius(const Look &look);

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
        QRectF titleBar, icon, title;
        QRectF chip;
    };
    static Layout layoutIn(const QRectF &box, const Look &look, qsizetype previewLines, bool titleOnly,
                           double chipHeight);
    Look look() const;
    const QStringList &previewLines() const;
    double chipHeight() const;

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
