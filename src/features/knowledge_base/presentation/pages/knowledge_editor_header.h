#pragma once

#include "shared/widgets/kit_widget.h"

class CircleIconButton;

// The bar above a knowledge page: back, the title, the mode switch, the favourite star and more.
// The desktop and compact headers differ only in height and in where the details open.
class KnowledgeEditorHeader : public KitWidget {
    Q_OBJECT
public:
    void setTitle(const QString &title);
    void setFavorite(bool favorite);
    void setCanvas(bool canvas);
    // Off while the page's text is not read: there is no mode to switch yet.
    void setModeEnabled(bool enabled);
    const QString &title() const { return m_title; }
    // The title as drawn: "New entry" for an empty one.
    QString shownTitle() const;
    QSize sizeHint() const override;

signals:
    void backRequested();
    void favoriteToggled();
    void modeToggled();
    // The desktop header gives the global point of the press on "more".
    void detailsRequested(std::optional<QPointF> anchor);

protected:
    KnowledgeEditorHeader(bool compact, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    void place();
    void refreshIcons();

    bool m_compact;
    QString m_title;
    bool m_favorite = false;
    bool m_canvas = false;
    QPointF m_morePress;
    CircleIconButton *m_back;
    CircleIconButton *m_mode;
    CircleIconButton *m_favoriteButton;
    CircleIconButton *m_more;
};

class DesktopKnowledgeEditorHeader final : public KnowledgeEditorHeader {
    Q_OBJECT
public:
    explicit DesktopKnowledgeEditorHeader(QWidget *parent = nullptr) : KnowledgeEditorHeader(false, parent) {}
};

class MobileKnowledgeEditorHeader final : public KnowledgeEditorHeader {
    Q_OBJECT
public:
    explicit MobileKnowledgeEditorHeader(QWidget *parent = nullptr) : KnowledgeEditorHeader(true, parent) {}
};
