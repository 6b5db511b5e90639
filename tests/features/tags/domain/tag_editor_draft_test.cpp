#include "features/tags/domain/tag_editor_draft.h"

#include "features/tags/domain/tag_lookup.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 5, 2), QTime(9, 30));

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
    const auto event = draft.saveEvent(stateWith({}), kNow, "new-id");
    ASSERT_TRUE(event && std::holds_alternative<TagAdded>(*event));
    EXPECT_EQ(std::get<TagAdded>(*event).tag,
              Tag({.id = "new-id", .name = "Errands", .color = 0xFF6366F1, .createdAt = kNow}));
}

TEST(TagEditorDraftTest, NameOfWhiteSpaceSavesNothing) {
    for (const QString &name : {QString(), QString("   "), QString("\t\n")}) {
        SCOPED_TRACE(name.toStdString());
        TagEditorDraft creating = TagEditorDraft::forTag(std::nullopt);
        creating.name = name;
        EXPECT_EQ(creating.saveEvent(stateWith({}), kNow, "id"), std::nullopt);
        TagEditorDraft editing = TagEditorDraft::forTag(storedTag());
        editing.name = name;
        EXPECT_EQ(editing.saveEvent(stateWith({storedTag()}), kNow, "id"), std::nullopt);
    }
}

TEST(TagEditorDraftTest, EditingChangesOnlyNameColourAndIconOfTheTagAsStoredNow) {
    // The tag was opened before a reorder moved it to order 0 and a rename elsewhere.
    const Tag opened = storedTag();
    const Tag current = opened.copyWith({.name = "Work (renamed)", .sortOrder = 0});
    TagEditorDraft draft = TagEditorDraft::forTag(opened);
    EXPECT_EQ(draft.color, 0xFF123456);
    draft.name = " Job ";
    draft.iconName = std::nullopt;
    const auto event = draft.saveEvent(stateWith({current}), kNow, "unused");
    ASSERT_TRUE(event && std::holds_alternative<TagUpdated>(*event));
    const Tag saved = std::get<TagUpdated>(*event).tag;
    EXPECT_EQ(saved, current.copyWith({.name = "Job", .updatedAt = kNow, .resetIconName = true}));
    EXPECT_EQ(saved.sortOrder(), 0);
    EXPECT_EQ(saved.createdAt(), opened.createdAt());
    EXPECT_EQ(saved.version(), 3);
}

TEST(TagEditorDraftTest, ColourOutsideThePaletteIsKeptAndDeleteNeedsAnExistingTag) {
    TagEditorDraft draft = TagEditorDraft::forTag(storedTag());
    EXPECT_EQ(std::find(TagEditorDraft::kPalette.begin(), TagEditorDraft::kPalette.end(), draft.color),
              TagEditorDraft::kPalette.end());
    const auto event = draft.saveEvent(stateWith({storedTag()}), kNow, "unused");
    ASSERT_TRUE(event);
    EXPECT_EQ(std::get<TagUpdated>(*event).tag.color(), 0xFF123456);
    EXPECT_EQ(draft.deleteEvent(), TagDeleted{"t1"});
    EXPECT_EQ(TagEditorDraft::forTag(std::nullopt).deleteEvent(), std::nullopt);
}

TEST(TagLookupTest, FollowsTheStateAndFallsBackToTheOpenedValue) {
    const Tag opened = storedTag();
    const Tag renamed = opened.copyWith({.name = "Renamed"});
    const Tag other = Tag({.id = "t2", .name = "Other"});
    EXPECT_EQ(currentTag(stateWith({other, renamed}), opened), renamed);
    EXPECT_EQ(currentTag(stateWith({other}), opened), opened);
    EXPECT_EQ(currentTag(TagsState(), opened), opened);
}
