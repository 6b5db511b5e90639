/*
 * Holds the page text handed to its constructor, gives it back unchanged and paints only a flat
 * background.
 */
#pragma once

#include "shared/widgets/kit_widget.h"

#include <QPainter>

#include <functional>

// Stand-in: the real canvas editor is built elsewhere. It reads the content only when made.
class KnowledgeCanvasEditor final : public KitWidget {
    Q_OBJECT
public:
    KnowledgeCanvasEditor(QString content, std::function<void(const QString &)> onChanged,
                          QWidget *parent = nullptr)
        : KitWidget(parent), m_content(std::move(content)), m_onChanged(std::move(onChanged)) {
        // Lets findChild and style sheet selectors pick out this widget.
        setObjectName(QStringLiteral("canvas-editor"));
    }
    // The reference points into the widget, so copy the text if it must outlive it.
    const QString &content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), colors().background);
    }

private:
    QString m_content;
    std::function<void(const QString &)> m_onChanged;
};
