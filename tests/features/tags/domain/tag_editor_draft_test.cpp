/*
 * Covers the draft behind the tag editor and the lookup of a tag in the current state. A draft
 * starts from an existing tag or from nothing, its public fields are edited directly, and
 * saveEvent then yields TagAdded for a new tag, TagUpdated with just the differences for an
 * existing one, or no event. The lookup tests share the same stored tag.
 */
#include "features/tags/domain/tag_editor_draft.h"

#include "features/tags/domain/tag_lookup.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QDateTime kNow(QDate(2026, 5, 2), QTime(9, 30));

// The colour must stay out of TagEditorDraft::kPalette, since the palette test below depends on
// that.
Tag storedTag() {
    return Tag({.id = "t1",
                .name = "Work",
                .color = 0xFF123456,
                .iconName = QString("alarm"),
                .sortOrder = 4,
                .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0)),
                .updatedAt = QDateTime(QDate(2026, 1, 2), QTime(8, 0)),
                .version = 3});
}

TagsState stateWith(QList<Tag> tags) {
    return TagsState().copyWith({.status = TagsStatus::loaded, .tags = std::move(tags)});
}

} // namespace

TEST(TagEditorDraftTest, CreatingTrimsTheNameAndLeavesOrderToTheStateHolder) {
    TagEditorDraft draft = TagEditorDraft::forTag(std::nullopt);
    EXPECT_EQ(draft.color, 0xFF6366F1);
    EXPECT_EQ(draft.iconName, std::nullopt);
    draft.name = "  Errands  ";
    const auto event = draft.saveEvent(kNow, "new-id");
    // Checked with ASSERT because the next line dereferences the optional and calls std::get,
    // which throws on another alternative.
    ASSERT_TRUE(event && std::holds_alternative<TagAdded>(*event));
    // The expected tag sets no sortOrder, so the comparison fails if the draft picks a position of
    // its own.
    EXPECT_EQ(std::get<TagAdded>(*event).tag,
              Tag({.id = "new-id", .name = "Errands", .color = 0xFF6366F1, .createdAt = kNow}));
}

TEST(TagEditorDraftTest, NameOfWhiteSpaceSavesNothing) {
    // Covers a null string, plain spaces, and a tab with a newline; all three are empty once
    // trimmed.
    for (const QString &name : {QString(), QString("   "), QString("\t\n")}) {
        SCOPED_TRACE(name.toStdString());
        TagEditorDraft creating = TagEditorDraft::forTag(std::nullopt);
        creating.name = name;
        EXPECT_FALSE(creating.canSave());
        EXPECT_EQ(creating.saveEvent(kNow, "id"), std::nullopt);
        // The same rule holds for an existing tag: clearing its name must not send an update, nor
        // fall back to the old name.
        TagEditorDraft editing = TagEditorDraft::forTag(storedTag());
        editing.name = name;
        EXPECT_FALSE(editing.canSave());
        EXPECT_EQ(editing.saveEvent(kNow, "id"), std::nullopt);
    }
}

// The editor was opened on the tag as it was; meanwhile another device recoloured or reordered
// it. Saving sends only what the user changed here, so the other change stays.
TEST(TagEditorDraftTest, AnEditSendsOnlyWhatTheUserChanged) {
    struct Case {
        const char *name;
        std::function<void(TagEditorDraft &)> edit;
        // std::nullopt means that no event at all is expected, as opposed to an event with empty
        // changes.
        std::optional<Tag::Changes> sent;
    };
    // In Tag::Changes an absent iconName means "not changed", so removing the icon needs the
    // separate resetIconName flag. Names are compared after trimming: "Work " becomes "Work",
    // equals the stored name, and so counts as no change.
    const Case cases[] = {
        {"renamed_with_spaces_trimmed", [](TagEditorDraft &d) { d.name = " Job "; },
         Tag::Changes{.name = "Job"}},
        {"recoloured", [](TagEditorDraft &d) { d.color = 0xFF22C55E; }, Tag::Changes{.color = 0xFF22C55E}},
        {"icon_changed", [](TagEditorDraft &d) { d.iconName = "star"; }, Tag::Changes{.iconName = "star"}},
        {"icon_cleared", [](TagEditorDraft &d) { d.iconName.reset(); }, Tag::Changes{.resetIconName = true}},
        {"renamed_and_recoloured",
         [](TagEditorDraft &d) {
             d.name = "Job";
             d.color = 0xFF22C55E;
         },
         Tag::Changes{.name = "Job", .color = 0xFF22C55E}},
        {"nothing_changed", [](TagEditorDraft &) {}, std::nullopt},
        {"name_changed_back", [](TagEditorDraft &d) { d.name = "Work "; }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TagEditorDraft draft = TagEditorDraft::forTag(storedTag());
        c.edit(draft);
        // canSave stays true when nothing was changed. A missing event therefore does not by
        // itself mean that the name was invalid.
        EXPECT_TRUE(draft.canSave());
        const auto event = draft.saveEvent(kNow, "unused");
        if (!c.sent) {
            EXPECT_EQ(event, std::nullopt);
            continue;
        }
        ASSERT_TRUE(event && std::holds_alternative<TagUpdated>(*event));
        // The update carries the stored id "t1"; the id passed to saveEvent matters only when a
        // tag is created.
        EXPECT_EQ(std::get<TagUpdated>(*event), (TagUpdated{"t1", *c.sent}));
    }
}

TEST(TagEditorDraftTest, ColourOutsideThePaletteIsKeptAndDeleteNeedsAnExistingTag) {
    TagEditorDraft draft = TagEditorDraft::forTag(storedTag());
    // Opening the draft must not snap an unlisted colour to a palette entry, or saving an
    // unrelated edit would recolour the tag.
    EXPECT_EQ(std::find(TagEditorDraft::kPalette.begin(), TagEditorDraft::kPalette.end(), draft.color),
              TagEditorDraft::kPalette.end());
    EXPECT_EQ(draft.deleteEvent(), TagDeleted{"t1"});
    EXPECT_EQ(TagEditorDraft::forTag(std::nullopt).deleteEvent(), std::nullopt);
}

TEST(TagLookupTest, FollowsTheStateAndFallsBackToTheOpenedValue) {
    const Tag opened = storedTag();
    const Tag renamed = opened.copyWith({.name = "Renamed"});
    const Tag other = Tag({.id = "t2", .name = "Other"});
    // The match is by id: the renamed tag comes second and differs from the opened value, yet it
    // is the one returned.
    EXPECT_EQ(currentTag(stateWith({other, renamed}), opened), renamed);
    // With no tag of that id in the state, the value the caller opened with is returned instead.
    EXPECT_EQ(currentTag(stateWith({other}), opened), opened);
    EXPECT_EQ(currentTag(TagsState(), opened), opened);
}
