#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/tags/domain/tag_link_summaries.h"
#include "shared/widgets/kit_widget.h"

#include <functional>
#include <optional>

class ContentCard;

// One tag of the tags page: up to three of the records carrying it above, and a band below with
// the tag symbol, the name and how many activities and pages carry it. The tag's own icon and
// colour are not shown. Enter and Space open it like a click.
class TagGridCard final : public KitWidget {
    Q_OBJECT
public:
    TagGridCard(Tag tag, std::optional<TagLinkSummary> summary, std::function<void()> onTap,
                QWidget *parent = nullptr);

    const Tag &tag() const { return m_tag; }
    const std::optional<TagLinkSummary> &summary() const { return m_summary; }
    bool hasLinks() const { return m_summary && m_summary->hasLinks(); }
    ContentCard *card() const { return m_card; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Tag m_tag;
    std::optional<TagLinkSummary> m_summary;
    std::function<void()> m_onTap;
    ContentCard *m_card;
    bool m_pressed = false;
};
