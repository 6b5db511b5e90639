#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/tags/domain/tag_link_summaries.h"
#include "shared/widgets/kit_widget.h"

#include <functional>
#include <optional>

class ContentCard;
class InstantPressedFeedback;

// One tag of the tags page: up to three of the records carrying it above, and a band below with
// the tag symbol, the name and how many activities and pages carry it. The tag's own icon and
// colour are not shown. It answers a press as every tappable card does: the highlight at once, the
// tag's page 40 ms after the release; Enter and Space are the same tap.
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
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyFeedbackLook();

    Tag m_tag;
    std::optional<TagLinkSummary> m_summary;
    std::function<void()> m_onTap;
    ContentCard *m_card;
    InstantPressedFeedback *m_feedback;
};
