/*
 * Supplies the English wording of the interface, one method for each text. Most methods return a
 * fixed literal, while the others put numbers, names or reasons into a sentence, either through
 * arg() or by joining pieces. The class adds no fields, so a result depends on nothing but the
 * arguments and the calls can come in any order. Choosing between related texts, such as hours
 * alone or hours with minutes, is left to the caller. Spaces, line breaks and punctuation inside a
 * literal belong to the value and reach the screen as written.
 */
#pragma once

#include "core/l10n/app_localizations_en_activity_form.h"

/* Since the methods are marked override, a name, parameter or const that changes in the base stops
   this class from compiling instead of leaving a text quietly detached from its callers. The class
   is final, so another kind of English cannot be made by deriving from it. QStringLiteral lays the
   characters out at compile time, which lets a fixed text be returned without allocating memory
   for it. */
class AppLocalizationsEn final : public AppLocalizationsEnActivityForm {
public:
    /* This is a language code rather than wording, so it must stay as it is when the English texts
       are edited. */
    QString localeName() const override { return QStringLiteral("en"); }

    QString navPlacementLeft() const override { return QStringLiteral("Left"); }
    QString navPlacementBottom() const override { return QStringLiteral("Bottom"); }

    /* settingsTimeSystem returns the same word for the time format. The two are separate values,
       so rewording one leaves the other as it was. */
    QString themeModeSystem() const override { return QStringLiteral("System"); }
    QString themeModeLight() const override { return QStringLiteral("Light"); }
    QString themeModeDark() const override { return QStringLiteral("Dark"); }

    QString navActivities() const override { return QStringLiteral("Activities"); }
    /* The section goes by a short name, "Knowledge", and a long one, "Knowledge Base". The same
       pair comes back in knowledgeBaseCompactTitle and knowledgeBaseTitle, and the long form again
       in settingsKnowledgeBase and knowledgeBase, so renaming the section means editing all of
       them. */
    QString navKnowledge() const override { return QStringLiteral("Knowledge"); }
    QString navKnowledgeBase() const override { return QStringLiteral("Knowledge Base"); }
    QString navTags() const override { return QStringLiteral("Tags"); }
    QString navCollapse() const override { return QStringLiteral("Collapse"); }
    QString navExpand() const override { return QStringLiteral("Expand"); }
    QString navHidePanel() const override { return QStringLiteral("Hide panel"); }
    QString navPinPanel() const override { return QStringLiteral("Pin panel"); }
    QString navSettings() const override { return QStringLiteral("Settings"); }
    QString navAdd() const override { return QStringLiteral("Add"); }
    QString navSearch() const override { return QStringLiteral("Search"); }
    /* Both values go into one arg() call, which fills the two places in a single pass. With two
       chained calls, an action that itself held "%2" would have the keys written into it. For
       example, "Search" and "Ctrl+F" give "Search (Ctrl+F)". Empty keys are not treated specially
       and leave "Search ()", so an action without a shortcut should not come through here. */
    QString withShortcut(const QString &action, const QString &keys) const override {
        return QStringLiteral("%1 (%2)").arg(action, keys);
    }

    QString statusCompleted() const override { return QStringLiteral("Completed"); }
    /* The capitals are in the literal itself, so a caller that wants another case has to convert
       the text. */
    QString undoAction() const override { return QStringLiteral("UNDO"); }
    QString selectIconTitle() const override { return QStringLiteral("Select icon"); }
    QString linkPickerDone() const override { return QStringLiteral("Done"); }
    QString tagsTitle() const override { return QStringLiteral("Tags"); }
    QString tagPickerSearchHint() const override { return QStringLiteral("Search tags..."); }
    /* The two texts answer different situations: "No tags found" speaks of a search without a
       match, "No tags" of there being nothing to pick from. Swapping them would tell a user who
       mistyped a query that no tags exist. */
    QString tagPickerNoResults() const override { return QStringLiteral("No tags found"); }
    QString tagPickerEmpty() const override { return QStringLiteral("No tags"); }

    QString untitled() const override { return QStringLiteral("Untitled"); }
    /* The number is written in plain digits with no grouping and no check, so 45 gives "45 min"
       and 90 gives "90 min"; nothing is carried over into hours. There is a space before the unit
       here, unlike in gapHoursMinutes. */
    QString gapMinutes(int minutes) const override {
        return QString::number(minutes) + QStringLiteral(" min");
    }
    /* Meant for a gap of whole hours, as there is no room for a remainder: 2 gives "2h". A gap of
       150 minutes needs gapHoursMinutes(2, 30), or the half hour is lost. */
    QString gapHours(int hours) const override { return QString::number(hours) + QStringLiteral("h"); }
    /* The caller splits the time first, since the two numbers are written as they come: 1 and 30
       give "1h 30min", but 0 and 90 give "0h 90min". A zero is not left out either, so 2 and 0
       give "2h 0min", where gapHours(2) reads better. */
    QString gapHoursMinutes(int hours, int minutes) const override {
        return QString::number(hours) + QStringLiteral("h ") + QString::number(minutes) +
               QStringLiteral("min");
    }
    QString noTimedActivities() const override { return QStringLiteral("No activities with time"); }
    QString knowledgeNewEntry() const override { return QStringLiteral("New entry"); }
    /* The slash in the sentence names the key that opens the commands, so the text has to change
       along with that key. The inner quotes are escaped and do appear on screen. */
    QString knowledgeWritingHint() const override {
        return QStringLiteral("Start writing or enter \"/\" for commands...");
    }
    /* The level is printed without a range check, so 3 gives "Heading 3" and 0 would give "Heading
       0". For levels 1 to 3 the result is the same wording as the fixed knowledgeSlashHeading
       titles; if one is reworded, the other needs the same edit to keep matching. */
    QString knowledgeHeadingHint(int level) const override { return QStringLiteral("Heading %1").arg(level); }
    QString knowledgeListItemHint() const override { return QStringLiteral("List item"); }
    QString knowledgeTaskHint() const override { return QStringLiteral("Task"); }
    QString knowledgeQuoteHint() const override { return QStringLiteral("Quote"); }
    QString knowledgeToggleHint() const override { return QStringLiteral("Toggle"); }
    /* The sentence makes a promise to the user: the stored content stays as it is. It therefore
       fits only where the page is shown without being written back. */
    QString knowledgeUnreadableContent() const override {
        return QStringLiteral(
            "This page's content cannot be read. It is shown as stored and is not changed.");
    }
    QString knowledgeEnterTitleFirst() const override { return QStringLiteral("Please enter a title"); }
    QString knowledgeTogglesCannotNest() const override {
        return QStringLiteral("Toggles can't be nested yet");
    }
    /* The limit is written into the sentence and not passed in, so a change to the size that is
       accepted must be repeated here by hand or the message will state the wrong number. */
    QString knowledgeImageTooLarge() const override {
        return QStringLiteral("Image is too large (max 5 MB)");
    }
    QString knowledgeLinkCannotOpen() const override { return QStringLiteral("Couldn't open the link"); }
    /* This tells the user that what is on screen has just been replaced, so it belongs after the
       newer version is shown and not before. */
    QString knowledgeNewerCopyShown() const override {
        return QStringLiteral("The page was changed elsewhere; showing the newer version");
    }
    QString knowledgeMovingBlock() const override { return QStringLiteral("Moving block..."); }
    QString knowledgeDeleteBlock() const override { return QStringLiteral("Delete block"); }
    /* One literal carries both the state and the way out of it. The word "Click" ties it to a
       place that reacts to a click. */
    QString knowledgeEmptyToggle() const override {
        return QStringLiteral("Empty toggle. Click to add content.");
    }
    QString knowledgeCut() const override { return QStringLiteral("Cut"); }
    QString formatBold() const override { return QStringLiteral("Bold"); }
    QString formatItalic() const override { return QStringLiteral("Italic"); }
    QString formatStrikethrough() const override { return QStringLiteral("Strikethrough"); }
    QString formatUnderline() const override { return QStringLiteral("Underline"); }
    QString formatCode() const override { return QStringLiteral("Code"); }
    QString formatLink() const override { return QStringLiteral("Link"); }
    QString knowledgeCopy() const override { return QStringLiteral("Copy"); }
    QString knowledgePaste() const override { return QStringLiteral("Paste"); }
    QString knowledgeSelectAll() const override { return QStringLiteral("Select all"); }
    QString closeAction() const override { return QStringLiteral("Close"); }
    /* The reason is put after a colon, so it should read on as the rest of the sentence. The
       saveFailure texts below are worded that way: "the disk is full" gives "Couldn't save this
       page: the disk is full". An empty reason leaves the colon hanging with nothing after it. */
    QString knowledgeSaveFailed(const QString &reason) const override {
        return QStringLiteral("Couldn't save this page: %1").arg(reason);
    }
    /* Takes the same kind of reason as knowledgeSaveFailed; only the thing that was not saved
       differs, so a reason can be worded once and used in both. */
    QString activitySaveFailed(const QString &reason) const override {
        return QStringLiteral("Couldn't save this activity: %1").arg(reason);
    }
    /* The saveFailure texts from here to saveFailureCannotOpen start in lower case and have no
       full stop, because they are fragments meant to follow a colon. Shown alone they would look
       unfinished, and a capital or a full stop added here would turn up in the middle of a longer
       message. */
    QString saveFailureDiskFull() const override { return QStringLiteral("the disk is full"); }
    QString saveFailureReadOnly() const override { return QStringLiteral("the database file is read-only"); }
    QString saveFailureIoError() const override { return QStringLiteral("the disk could not be written to"); }
    QString saveFailureDamaged() const override { return QStringLiteral("the database file is damaged"); }
    /* Being in use is a passing state, unlike a damaged or read-only file, and the wording points
       at another program so that the user knows where to look. */
    QString saveFailureBusy() const override {
        return QStringLiteral("the database file is in use by another program");
    }
    QString saveFailureCannotOpen() const override {
        return QStringLiteral("the database file cannot be opened");
    }
    /* The gesture is spelled out in the text. If links come to open in another way, this hint has
       to follow, as nothing connects the two. */
    QString knowledgeLinkOpenHint() const override { return QStringLiteral("Ctrl+click to open the link"); }
    QString knowledgeAddLink() const override { return QStringLiteral("Add link"); }
    QString knowledgeTableInsertRowAbove() const override { return QStringLiteral("Insert row above"); }
    QString knowledgeTableInsertRowBelow() const override { return QStringLiteral("Insert row below"); }
    QString knowledgeTableInsertColumnLeft() const override { return QStringLiteral("Insert column left"); }
    QString knowledgeTableInsertColumnRight() const override { return QStringLiteral("Insert column right"); }
    QString knowledgeTableDuplicateRow() const override { return QStringLiteral("Duplicate row"); }
    QString knowledgeTableDuplicateColumn() const override { return QStringLiteral("Duplicate column"); }
    /* The make and remove texts form pairs, one for rows and one for columns. Each says what
       choosing it will do, not how the table stands now, so a table that already has a header row
       needs the remove text. */
    QString knowledgeTableMakeHeaderRow() const override { return QStringLiteral("Make header row"); }
    QString knowledgeTableRemoveHeaderRow() const override { return QStringLiteral("Remove header row"); }
    QString knowledgeTableMakeHeaderColumn() const override { return QStringLiteral("Make header column"); }
    QString knowledgeTableRemoveHeaderColumn() const override {
        return QStringLiteral("Remove header column");
    }
    QString knowledgeTableDeleteRow() const override { return QStringLiteral("Delete row"); }
    QString knowledgeTableDeleteColumn() const override { return QStringLiteral("Delete column"); }
    QString knowledgeBaseTitle() const override { return QStringLiteral("Knowledge Base"); }
    QString knowledgeBaseCompactTitle() const override { return QStringLiteral("Knowledge"); }
    QString knowledgeFavorites() const override { return QStringLiteral("Favorites"); }
    QString knowledgeGraphView() const override { return QStringLiteral("Graph"); }
    QString knowledgeListView() const override { return QStringLiteral("List"); }
    QString knowledgeNoEntries() const override { return QStringLiteral("No entries"); }
    /* The line break is fixed inside the sentence and does not depend on the width available. A
       view that also wraps text may break the lines again, and one that shows a single line has to
       replace the break with a space. */
    QString knowledgeNoEntriesMessage() const override {
        return QStringLiteral("Create your first entry to\ncapture notes and ideas");
    }
    QString knowledgeNoFavorites() const override { return QStringLiteral("No favorites"); }
    /* This names the graph view's gesture on a node, so it makes sense next to a graph and less so
       beside a plain list of entries. */
    QString knowledgeFavoritesHint() const override {
        return QStringLiteral("Long press on a node to add entry to favorites");
    }
    QString knowledgeAddImage() const override { return QStringLiteral("Add image"); }
    QString knowledgeImageLoading() const override { return QStringLiteral("Loading..."); }
    QString knowledgeReplaceImage() const override { return QStringLiteral("Replace"); }
    /* The text promises that a block which cannot be shown is still preserved, so the code that
       saves a page has to carry such a block through unchanged. canvasUnsupportedBlock repeats the
       sentence word for word and should be edited together with it. The dash is not an ASCII
       character, so the file must be read as UTF-8 when it is compiled. */
    QString knowledgeUnsupportedBlock() const override {
        return QStringLiteral("Unsupported block — its content will be kept");
    }
    /* These four hints end in three separate dots, not the single ellipsis character that
       filterHint and canvasTextCardHint use. A comparison or search for one form will not find the
       other. */
    QString knowledgeCalloutInfoHint() const override { return QStringLiteral("Info..."); }
    QString knowledgeCalloutWarningHint() const override { return QStringLiteral("Warning..."); }
    QString knowledgeCalloutSuccessHint() const override { return QStringLiteral("Success..."); }
    QString knowledgeCalloutErrorHint() const override { return QStringLiteral("Error..."); }
    QString knowledgeCodeHint() const override { return QStringLiteral("Enter code..."); }
    QString knowledgeSlashBasic() const override { return QStringLiteral("Basic"); }
    /* The ampersand is a plain character here. Menus and buttons in Qt Widgets read a single "&"
       as the mark of a keyboard shortcut and hide it, so text going there has to have it doubled
       first. */
    QString knowledgeSlashMedia() const override { return QStringLiteral("Media & data"); }
    QString knowledgeSlashCallouts() const override { return QStringLiteral("Callouts"); }
    QString knowledgeSlashNothingFound() const override { return QStringLiteral("Nothing found"); }
    /* From here to the callouts, a title is mostly followed by a method of the same name ending in
       Subtitle, which gives the second, explaining line. The two are fetched separately, so a
       caller must take care to pair them correctly. */
    QString knowledgeSlashPageTitle() const override { return QStringLiteral("Page title"); }
    QString knowledgeSlashPageTitleSubtitle() const override {
        return QStringLiteral("Large title pinned to the top of the page");
    }
    /* This entry has no subtitle method, and neither do the bullet list and the numbered list. A
       view that lists the entries has to cope with a title that stands alone. */
    QString knowledgeSlashParagraph() const override { return QStringLiteral("Plain paragraph"); }
    /* The number is part of the fixed title here, while knowledgeHeadingHint builds the same words
       from a level. The subtitles give the size in words, from large for 1 down to small for 3. */
    QString knowledgeSlashHeading1() const override { return QStringLiteral("Heading 1"); }
    QString knowledgeSlashHeading1Subtitle() const override { return QStringLiteral("Large heading"); }
    QString knowledgeSlashHeading2() const override { return QStringLiteral("Heading 2"); }
    QString knowledgeSlashHeading2Subtitle() const override { return QStringLiteral("Medium heading"); }
    QString knowledgeSlashHeading3() const override { return QStringLiteral("Heading 3"); }
    QString knowledgeSlashHeading3Subtitle() const override { return QStringLiteral("Small heading"); }
    QString knowledgeSlashCheckbox() const override { return QStringLiteral("Checkbox"); }
    QString knowledgeSlashCheckboxSubtitle() const override { return QStringLiteral("Task list"); }
    QString knowledgeSlashBulletList() const override { return QStringLiteral("Bullet list"); }
    QString knowledgeSlashNumberedList() const override { return QStringLiteral("Numbered list"); }
    QString knowledgeSlashQuote() const override { return QStringLiteral("Quote"); }
    QString knowledgeSlashQuoteSubtitle() const override { return QStringLiteral("Quote block"); }
    /* The entry is called "Toggle list" here, but the hint inside the block itself,
       knowledgeToggleHint, says just "Toggle". canvasToggleList uses the longer form. */
    QString knowledgeSlashToggle() const override { return QStringLiteral("Toggle list"); }
    QString knowledgeSlashToggleSubtitle() const override { return QStringLiteral("Collapsible content"); }
    /* A table and a database are separate entries: this one inserts a simple grid, while the
       database text below speaks of pages with typed properties. The table view further down is a
       database too, so its wording must keep it apart from this entry. */
    QString knowledgeSlashTable() const override { return QStringLiteral("Table"); }
    QString knowledgeSlashTableSubtitle() const override { return QStringLiteral("Insert table"); }
    QString knowledgeSlashDatabase() const override { return QStringLiteral("Database"); }
    QString knowledgeSlashDatabaseSubtitle() const override {
        return QStringLiteral("Table of pages with typed properties");
    }
    QString knowledgeSlashTableView() const override { return QStringLiteral("Table view"); }
    /* The subtitles for the table view, the timeline and the gallery all open with "Database
       shown", which tells the user that they are ways of looking at a database. The board's
       subtitle does not follow this pattern and describes columns and cards instead. */
    QString knowledgeSlashTableViewSubtitle() const override {
        return QStringLiteral("Database shown as a table");
    }
    QString knowledgeSlashTimeline() const override { return QStringLiteral("Timeline"); }
    QString knowledgeSlashTimelineSubtitle() const override {
        return QStringLiteral("Database shown on a time axis");
    }
    QString knowledgeSlashGallery() const override { return QStringLiteral("Gallery"); }
    QString knowledgeSlashGallerySubtitle() const override {
        return QStringLiteral("Database shown as cards");
    }
    QString knowledgeSlashImage() const override { return QStringLiteral("Image"); }
    QString knowledgeSlashImageSubtitle() const override { return QStringLiteral("Insert photo"); }
    QString knowledgeSlashBoard() const override { return QStringLiteral("Board"); }
    QString knowledgeSlashBoardSubtitle() const override {
        return QStringLiteral("Board with columns and cards");
    }
    QString knowledgeSlashSubPage() const override { return QStringLiteral("Sub-page"); }
    QString knowledgeSlashSubPageSubtitle() const override {
        return QStringLiteral("A page inside this page");
    }
    QString knowledgeSlashCode() const override { return QStringLiteral("Code"); }
    QString knowledgeSlashCodeSubtitle() const override { return QStringLiteral("Code block"); }
    QString knowledgeSlashDivider() const override { return QStringLiteral("Divider"); }
    QString knowledgeSlashDividerSubtitle() const override { return QStringLiteral("Horizontal rule"); }
    /* The shared "Callout: " at the front is repeated in all four titles rather than added by
       code, so changing it means editing four literals. */
    QString knowledgeSlashCalloutInfo() const override { return QStringLiteral("Callout: Info"); }
    QString knowledgeSlashCalloutInfoSubtitle() const override { return QStringLiteral("Info block"); }
    QString knowledgeSlashCalloutWarning() const override { return QStringLiteral("Callout: Warning"); }
    QString knowledgeSlashCalloutWarningSubtitle() const override { return QStringLiteral("Warning block"); }
    QString knowledgeSlashCalloutSuccess() const override { return QStringLiteral("Callout: Success"); }
    QString knowledgeSlashCalloutSuccessSubtitle() const override { return QStringLiteral("Success block"); }
    QString knowledgeSlashCalloutError() const override { return QStringLiteral("Callout: Error"); }
    QString knowledgeSlashCalloutErrorSubtitle() const override { return QStringLiteral("Error block"); }
    QString knowledgeDetailsIcon() const override { return QStringLiteral("Icon"); }
    QString knowledgeDetailsRemoveIcon() const override { return QStringLiteral("Remove icon"); }
    QString knowledgeDetailsTags() const override { return QStringLiteral("Tags"); }
    QString knowledgeDetailsFullWidth() const override { return QStringLiteral("Full width"); }
    QString knowledgeDetailsHideFromGraph() const override { return QStringLiteral("Hide from graph"); }
    QString knowledgeDetailsDeleteEntry() const override { return QStringLiteral("Delete entry"); }
    QString knowledgeDetailsChooseIcon() const override { return QStringLiteral("Choose an icon"); }
    QString knowledgeDetailsIconSelected() const override { return QStringLiteral("Icon selected"); }
    QString knowledgeDetailsSelectTags() const override { return QStringLiteral("Select tags"); }
    /* Only the words are returned, without the number, so a caller that wants "3 tags selected"
       has to put the 3 in front itself. Exactly 1 gives the singular; 0 and anything else give the
       plural, which is what English needs for "0 tags selected". */
    QString knowledgeDetailsTagsSelected(int count) const override {
        return count == 1 ? QStringLiteral("tag selected") : QStringLiteral("tags selected");
    }
    QString knowledgeDetailsDone() const override { return QStringLiteral("Done"); }
    QString knowledgeDeleteEntryTitle() const override { return QStringLiteral("Delete entry?"); }
    /* The message says that the deletion is final, so it holds only as long as no undo or bin is
       offered for entries. */
    QString knowledgeDeleteEntryMessage() const override {
        return QStringLiteral("This action cannot be undone. The entry will be permanently deleted.");
    }
    QString pageNotFound() const override { return QStringLiteral("Page not found"); }
    QString pageNotFoundHome() const override { return QStringLiteral("Home"); }

    /* The startFailure texts are written to be put together on one screen: this title, one
       sentence for the cause, and labels for the file, the details and the way out. The program's
       name is typed into several of them, so a change of name has to be made in each. */
    QString startFailureTitle() const override { return QStringLiteral("Tarnel can't open your data"); }
    /* Covers two causes that call for the same answer from the user: a real data file that was
       harmed, and some other file that was never one. */
    QString startFailureDamaged() const override {
        return QStringLiteral("The data file is damaged or is not a Tarnel database.");
    }
    /* Kept apart from the damaged case because a short file hints at how it came about, and a user
       who was copying it can try the copy again. The literal is split over two lines of code; the
       compiler joins the pieces as they stand, so the space at the end of the first piece is what
       keeps two words from running together. */
    QString startFailureTruncated() const override {
        return QStringLiteral("The data file is incomplete: it is shorter than it should be, as if copying "
                              "or saving it was cut off.");
    }
    /* Speaks of the folder and not of the file, because the cure is different: making the file
       writable does not help while its folder is read-only. Both texts ask for a new start, so the
       user is not led to expect that the program will notice the change by itself. */
    QString startFailureFolderNotWritable() const override {
        return QStringLiteral("The folder that holds the data file is read-only. The folder must be "
                              "writable: allow writing to it, then start Tarnel again.");
    }
    QString startFailureFileNotWritable() const override {
        return QStringLiteral("The data file is read-only. The file must be writable: allow writing to it, "
                              "then start Tarnel again.");
    }
    /* The sentence states that this version does not write to the file, so it must be shown on a
       path that stops before any change is made to it. */
    QString startFailureNewerVersion() const override {
        return QStringLiteral("The data file was made by a newer version of Tarnel. This version won't write "
                              "to it: open it with the newer version.");
    }
    QString startFailureUnreadable() const override {
        return QStringLiteral("The data file could not be opened.");
    }
    /* The other window may be hidden in another session, where the user cannot see it, so the text
       names that possibility as well as the ordinary one of a window that is merely busy. */
    QString startFailureInUse() const override {
        return QStringLiteral(
            "Another Tarnel window is using this data file and did not answer. It may be busy "
            "or open in another session: close it there, then start Tarnel again.");
    }
    /* The most general of the causes, for a failure that none of the more exact sentences
       describes. It says nothing about what to do, so a more exact one is better wherever it
       applies. */
    QString startFailureOther() const override { return QStringLiteral("Tarnel could not read its data."); }
    /* This is a sentence of its own and not part of the causes above, so it can be added where it
       is true and left out where the file may have been changed. */
    QString startFailureFileUnchanged() const override {
        return QStringLiteral("Tarnel has left the file as it was.");
    }
    QString startFailureFileLabel() const override { return QStringLiteral("Data file"); }
    QString startFailureDetails() const override { return QStringLiteral("Details"); }
    QString startFailureQuit() const override { return QStringLiteral("Quit"); }
    QString authGuestModeError() const override { return QStringLiteral("Failed to enable guest mode"); }
    /* The email and the password are named together, so the message does not tell which of the two
       was wrong. */
    QString authWrongCredentials() const override { return QStringLiteral("Wrong email or password"); }
    QString authAuthorizationError() const override { return QStringLiteral("Authorization error"); }
    QString authAccountAlreadyExists() const override {
        return QStringLiteral("An account with this email already exists");
    }
    QString authNoInternetConnection() const override { return QStringLiteral("No internet connection"); }
    QString authLoginError() const override { return QStringLiteral("Login error"); }
    QString authRegistrationError() const override { return QStringLiteral("Registration error"); }
    /* The sign-in itself is not at fault here, only the keeping of it, so the text sends the user
       to the keyring and not back to the password. */
    QString authSecureStorageError() const override {
        return QStringLiteral("The system keyring did not store the sign-in. Unlock it and try again");
    }
    QString loginWelcome() const override { return QStringLiteral("Welcome"); }
    QString loginSubtitle() const override { return QStringLiteral("Log in to your account"); }
    QString authEmailLabel() const override { return QStringLiteral("Email"); }
    QString authEmailHint() const override { return QStringLiteral("Enter email"); }
    QString authPasswordLabel() const override { return QStringLiteral("Password"); }
    QString loginButton() const override { return QStringLiteral("Log in"); }
    /* The dots are the single ellipsis character, as in syncWaiting and syncConnectingForPairing,
       whereas syncStarted and devRescheduling use three full stops. */
    QString authRestoringData() const override { return QStringLiteral("Restoring your data…"); }
    QString loginNoAccount() const override { return QStringLiteral("Don't have an account?"); }
    QString registerButton() const override { return QStringLiteral("Register"); }
    QString loginOr() const override { return QStringLiteral("or"); }
    QString loginContinueWithoutAccount() const override {
        return QStringLiteral("Continue without an account");
    }
    /* Belongs with the choice to go on without an account: it tells the user, before choosing,
       that nothing will be held elsewhere. */
    QString loginLocalOnlyNote() const override {
        return QStringLiteral("Data will be stored on this device only");
    }
    QString registerTitle() const override { return QStringLiteral("Create account"); }
    QString registerSubtitle() const override { return QStringLiteral("Fill in your registration details"); }
    QString registerNameLabel() const override { return QStringLiteral("Name"); }
    QString registerNameHint() const override { return QStringLiteral("Your name"); }
    QString registerConfirmLabel() const override { return QStringLiteral("Confirm password"); }
    /* The space at the end is part of the value and leaves a gap before whatever is placed
       directly after it. loginNoAccount, the matching question on the other side, has no such
       space, so a layout that joins text to both will get a gap after one of them only. */
    QString registerHaveAccount() const override { return QStringLiteral("Already have an account? "); }
    QString loginSuccessful() const override { return QStringLiteral("Login successful"); }
    QString registrationSuccessful() const override { return QStringLiteral("Registration successful"); }
    /* The same words as authEmailHint, but used as a complaint about an empty field and not as a
       prompt inside it. validationValidEmail is for a field that has something in it which is not
       an email address, so the empty case should be tested first. */
    QString validationEnterEmail() const override { return QStringLiteral("Enter email"); }
    QString validationValidEmail() const override { return QStringLiteral("Enter a valid email"); }
    QString validationEnterPassword() const override { return QStringLiteral("Enter password"); }
    QString validationEnterName() const override { return QStringLiteral("Enter name"); }
    /* The minimum of 8 is fixed in the sentence. The check that decides whether a password is long
       enough has to use the same number, and nothing here keeps the two in step. */
    QString validationPasswordLength() const override {
        return QStringLiteral("Password must be at least 8 characters");
    }
    /* Asks for the second entry of the password, while the mismatch text below is for two entries
       that differ. The wording equals registerConfirmLabel, so label and error can look alike on
       screen unless they are styled apart. */
    QString validationConfirmPassword() const override { return QStringLiteral("Confirm password"); }
    QString validationPasswordsMismatch() const override { return QStringLiteral("Passwords do not match"); }
    QString authShowPassword() const override { return QStringLiteral("Show password"); }
    QString authHidePassword() const override { return QStringLiteral("Hide password"); }
    QString backAction() const override { return QStringLiteral("Back"); }

    QString settingsGroupPreferences() const override { return QStringLiteral("Preferences"); }
    QString settingsGroupAdvanced() const override { return QStringLiteral("Advanced"); }
    QString settingsAccountTitle() const override { return QStringLiteral("Account"); }
    QString settingsAccountDescription() const override { return QStringLiteral("Profile and device sync"); }
    /* The word shown is "Main", which differs from the method's name, so searching the code for
       what appears on screen leads here and not to a text that says "General". */
    QString settingsGeneralTitle() const override { return QStringLiteral("Main"); }
    QString settingsGeneralDescription() const override {
        return QStringLiteral("Language, theme and layout");
    }
    QString settingsInterfaceTitle() const override { return QStringLiteral("Interface"); }
    QString settingsInterfaceDescription() const override {
        return QStringLiteral("Scale of interface elements");
    }
    QString settingsDisplayTitle() const override { return QStringLiteral("Display"); }
    QString settingsDisplayDescription() const override {
        return QStringLiteral("Default views and formats");
    }
    QString settingsDeveloperTitle() const override { return QStringLiteral("Developer"); }
    QString settingsDeveloperDescription() const override {
        return QStringLiteral("Debug tools and data management");
    }
    QString settingsHeader() const override { return QStringLiteral("Settings"); }
    QString settingsLanguage() const override { return QStringLiteral("Language"); }
    QString settingsTheme() const override { return QStringLiteral("Theme"); }
    QString settingsDarkStyle() const override { return QStringLiteral("Dark theme style"); }
    QString settingsDarkGray() const override { return QStringLiteral("Gray"); }
    QString settingsDarkBlack() const override { return QStringLiteral("Black (AMOLED)"); }
    QString settingsPosition() const override { return QStringLiteral("Position"); }
    QString settingsUiScaleHeader() const override { return QStringLiteral("UI scale"); }
    QString settingsItemSize() const override { return QStringLiteral("Item size"); }
    QString settingsModeOrder() const override { return QStringLiteral("Mode order"); }
    /* The second sentence states a rule that other code has to keep: the mode at the head of the
       list is the one that opens. If the default came to be chosen in another way, this hint would
       mislead. */
    QString settingsModeOrderHint() const override {
        return QStringLiteral("Drag to reorder. The first mode opens by default.");
    }
    QString settingsModeDefault() const override { return QStringLiteral("Default"); }
    /* The four mode names repeat modeList, modeDays, modeCalendar and modeTimeline further down.
       They are separate literals, so if only one set is reworded, the settings would name a mode
       differently from the place where it is used. */
    QString settingsModeList() const override { return QStringLiteral("List"); }
    QString settingsModeDays() const override { return QStringLiteral("Days"); }
    QString settingsModeCalendar() const override { return QStringLiteral("Calendar"); }
    QString settingsModeTimeline() const override { return QStringLiteral("Timeline"); }
    QString settingsKnowledgeBase() const override { return QStringLiteral("Knowledge Base"); }
    QString settingsDefaultView() const override { return QStringLiteral("Default view"); }
    /* The two views are also named by knowledgeGraphView and knowledgeListView; the names need to
       stay alike for the user to recognise the setting. */
    QString settingsViewGraph() const override { return QStringLiteral("Graph"); }
    QString settingsViewList() const override { return QStringLiteral("List"); }
    QString settingsTimeFormat() const override { return QStringLiteral("Time format"); }
    /* Leaves the choice of clock to the system, while the two texts below name a fixed one. "24h"
       and "12h" here are names of formats and have nothing to do with the hour counts that
       gapHours writes in the same form. */
    QString settingsTimeSystem() const override { return QStringLiteral("System"); }
    QString settingsTime24() const override { return QStringLiteral("24h"); }
    QString settingsTime12() const override { return QStringLiteral("12h"); }
    QString settingsSync() const override { return QStringLiteral("Sync"); }
    QString settingsManageSync() const override { return QStringLiteral("Manage sync"); }
    QString settingsManageDeviceSync() const override { return QStringLiteral("Manage device sync"); }
    QString settingsLogIn() const override { return QStringLiteral("Log in"); }
    QString settingsSyncBetweenDevices() const override { return QStringLiteral("Sync between devices"); }
    QString settingsUserFallback() const override { return QStringLiteral("User"); }
    QString settingsDeveloperMode() const override { return QStringLiteral("Developer mode"); }
    QString settingsEnabled() const override { return QStringLiteral("Enabled"); }
    QString settingsDisabled() const override { return QStringLiteral("Disabled"); }
    QString settingsData() const override { return QStringLiteral("Data"); }
    QString settingsBackup() const override { return QStringLiteral("Backup"); }
    /* Holds a single ampersand like knowledgeSlashMedia, so it needs the same doubling when it
       goes into a menu or button of Qt Widgets. */
    QString settingsBackupSubtitle() const override { return QStringLiteral("Export & import data"); }
    /* The title lists what will go, and the subtitle sums it up. The list is typed by hand, so a
       new kind of data that is wiped along with the rest should be added to it. */
    QString settingsDeleteAll() const override {
        return QStringLiteral("Delete all activities, notes and settings");
    }
    QString settingsDeleteAllSubtitle() const override { return QStringLiteral("Delete everything"); }
    QString settingsExportData() const override { return QStringLiteral("Export data"); }
    /* The file name is written into this text and again into settingsImportSubtitle. Both must
       match the name that the export really uses, or the user will look for a file that is not
       there. */
    QString settingsExportSubtitle() const override { return QStringLiteral("Save backup.json to device"); }
    QString settingsImportData() const override { return QStringLiteral("Import data"); }
    QString settingsImportSubtitle() const override { return QStringLiteral("Restore from backup.json"); }
    /* Ends in a colon and a space so that something can be joined straight on, for instance a
       path: "Data saved: " and "/home/backup.json" give "Data saved: /home/backup.json". Trimming
       the literal would glue the two together. settingsDataExported is the form that stands alone. */
    QString settingsDataSaved() const override { return QStringLiteral("Data saved: "); }
    QString settingsDataExported() const override { return QStringLiteral("Data exported"); }
    /* The user is asked to restart by hand, so the text suits a restore after which the running
       program may still hold the earlier data. */
    QString settingsDataRestored() const override {
        return QStringLiteral("Data successfully restored! Please restart the app.");
    }
    QString settingsImportCancelled() const override { return QStringLiteral("Import cancelled"); }
    /* A prefix with its own closing space, meant to have the cause joined on.
       devLoadActivitiesFailed already starts with the same "Error: ", so putting this in front of
       it would show the word twice. */
    QString settingsErrorPrefix() const override { return QStringLiteral("Error: "); }
    /* Advises a backup, so it has to appear while there is still time to make one, before the
       deletion starts. */
    QString settingsDeleteWarning() const override {
        return QStringLiteral("All data will be permanently deleted. We recommend making a backup first.");
    }
    QString settingsDeleteEverything() const override { return QStringLiteral("Delete everything"); }
    QString settingsResetComplete() const override {
        return QStringLiteral("Full reset complete! Please restart the app.");
    }
    /* Works like settingsErrorPrefix but names the reset, which tells the user which of the
       actions on the page failed. */
    QString settingsResetErrorPrefix() const override { return QStringLiteral("Reset error: "); }

    QString devNotifications() const override { return QStringLiteral("Notifications"); }
    QString devCheckPermissions() const override { return QStringLiteral("Check permissions"); }
    /* The subtitle says that access is requested, so choosing this entry may bring up a question
       from the system and not just report the present state. */
    QString devCheckPermissionsSubtitle() const override {
        return QStringLiteral("Request notification access");
    }
    QString devReschedule() const override { return QStringLiteral("Reschedule notifications"); }
    QString devRescheduleSubtitle() const override { return QStringLiteral("Update notification schedule"); }
    QString devTestImmediate() const override { return QStringLiteral("Test: immediate notification"); }
    QString devTestImmediateSubtitle() const override { return QStringLiteral("Show notification now"); }
    QString devTestDelayed() const override { return QStringLiteral("Test: delayed notification"); }
    /* The delay is a fixed number in the text, and devScheduledIn10Seconds repeats it both in its
       wording and in its name. Changing the delay means changing the two texts together with the
       code that waits. */
    QString devTestDelayedSubtitle() const override { return QStringLiteral("Show in 10 seconds"); }
    QString devPendingList() const override { return QStringLiteral("All notifications list"); }
    QString devScheduledTitle() const override { return QStringLiteral("Scheduled notifications"); }
    QString devNoScheduled() const override { return QStringLiteral("No scheduled notifications"); }
    /* Three results are kept apart: access that was there before, access just given, and access
       refused. Only the refusal tells the user what to do, as it is the one that has to be put
       right outside the program. */
    QString devPermissionsAlreadyGranted() const override {
        return QStringLiteral("Permissions already granted");
    }
    QString devPermissionsGranted() const override { return QStringLiteral("Permissions granted"); }
    QString devPermissionsDenied() const override {
        return QStringLiteral("Permissions denied. Enable in system settings.");
    }
    /* The first of the messages for one run: this while it is going on, then either the failure to
       load the activities or devRescheduled once it has finished. */
    QString devRescheduling() const override { return QStringLiteral("Rescheduling notifications..."); }
    QString devLoadActivitiesFailed() const override {
        return QStringLiteral("Error: failed to load activities");
    }
    QString devRescheduled() const override { return QStringLiteral("Notifications rescheduled"); }
    QString devImmediateSent() const override { return QStringLiteral("Immediate notification sent"); }
    QString devScheduledIn10Seconds() const override {
        return QStringLiteral("Notification scheduled in 10 seconds");
    }

    QString syncTitle() const override { return QStringLiteral("Sync"); }
    QString syncLogOut() const override { return QStringLiteral("Log out"); }
    QString syncAutomatic() const override { return QStringLiteral("Automatic data sync"); }
    QString syncLoginRequired() const override { return QStringLiteral("Login required"); }
    QString syncModeHeader() const override { return QStringLiteral("Sync mode"); }
    QString syncModeCloud() const override { return QStringLiteral("Cloud"); }
    /* Each sync mode has a title and a subtitle, and one of the syncAbout texts further down
       explains it at length. A change in what a mode does has to be carried into all three. */
    QString syncModeCloudSubtitle() const override { return QStringLiteral("Sync via server"); }
    QString syncModeLan() const override { return QStringLiteral("Local network (LAN)"); }
    QString syncModeLanSubtitle() const override {
        return QStringLiteral("Sync between devices on the same network");
    }
    QString syncModeHybrid() const override { return QStringLiteral("Hybrid"); }
    QString syncModeHybridSubtitle() const override { return QStringLiteral("Both cloud and LAN sync"); }
    QString syncLocalNetwork() const override { return QStringLiteral("Local network"); }
    QString syncDeviceName() const override { return QStringLiteral("Device name"); }
    /* Stands in for a device name that has not been given, so it should not be passed on as if it
       were the name: syncVerifyCodeText would then ask about a device called "Not set". */
    QString syncNotSet() const override { return QStringLiteral("Not set"); }
    QString syncLanServer() const override { return QStringLiteral("LAN server"); }
    /* "Running" and "Waiting…" are the two states worded for the LAN server; a paired device has
       its own pair, online and offline. */
    QString syncRunning() const override { return QStringLiteral("Running"); }
    QString syncWaiting() const override { return QStringLiteral("Waiting…"); }
    QString syncPairedDevices() const override { return QStringLiteral("Paired devices"); }
    QString syncOnline() const override { return QStringLiteral("Online"); }
    QString syncOffline() const override { return QStringLiteral("Offline"); }
    QString syncUnpair() const override { return QStringLiteral("Unpair"); }
    QString syncAvailable() const override { return QStringLiteral("Available for pairing"); }
    QString syncTapToPair() const override { return QStringLiteral("Tap to pair"); }
    QString syncNoNewDevices() const override { return QStringLiteral("No new devices found"); }
    /* The title is framed by angled quotes, which the other messages with names do not use; they
       have straight ones. The value is placed by a single arg() call, so a "%1" inside the title
       is left as it is. The text speaks only of sending to paired devices and does not say that
       the page failed to save. */
    QString syncPageTooLarge(const QString &title) const override {
        return QStringLiteral("Page «%1» is too large to send to paired devices").arg(title);
    }
    /* The same message for an activity, with the noun written out so that the user knows where to
       look for the title. */
    QString syncActivityTooLarge(const QString &title) const override {
        return QStringLiteral("Activity «%1» is too large to send to paired devices").arg(title);
    }
    QString syncLastSync() const override { return QStringLiteral("Last sync"); }
    QString syncConnectionStatus() const override { return QStringLiteral("Connection status"); }
    QString syncConnected() const override { return QStringLiteral("Connected"); }
    QString syncNotConnected() const override { return QStringLiteral("Not connected"); }
    QString syncAbout() const override { return QStringLiteral("About sync"); }
    /* The three syncAbout texts are each a single string, with the bullets and line breaks typed
       in, so the view has to show several lines. They share the closing line about conflicts and
       open with local storage; when such a shared statement changes, all three need the edit. */
    QString syncAboutCloud() const override {
        return QStringLiteral(
            "• Data is stored locally on the device\n• With sync enabled, data is automatically synced with "
            "the server\n• You can access your data from any device\n• Conflicts are resolved automatically");
    }
    /* A bullet and its space end the first piece of the literal and the words of that bullet start
       the next, so the two pieces have to be moved or reworded together. */
    QString syncAboutLan() const override {
        return QStringLiteral("• Data is stored locally\n• LAN sync between devices on the same network\n• "
                              "No internet access required\n• Conflicts are resolved automatically");
    }
    /* Combines the points of the cloud and the LAN texts, but leaves out the line about needing no
       internet access, as that is not true of the cloud half. */
    QString syncAboutHybrid() const override {
        return QStringLiteral("• Data is stored locally\n• Cloud sync with the server\n• LAN sync between "
                              "devices on the same network\n• Conflicts are resolved automatically");
    }
    /* Reports only that the sync has begun; syncCompleted is the one that reports the end, so this
       must not be taken as a sign of success. */
    QString syncStarted() const override { return QStringLiteral("Sync started..."); }
    QString syncCompleted() const override { return QStringLiteral("Sync completed"); }
    QString syncLogInToEnable() const override { return QStringLiteral("Log in to enable sync"); }
    QString syncDeviceNameHint() const override { return QStringLiteral("Enter a name for LAN sync"); }
    QString syncSave() const override { return QStringLiteral("Save"); }
    QString syncDeviceNameSaveFailed() const override {
        return QStringLiteral("Failed to save the device name");
    }
    QString syncConnectingForPairing() const override { return QStringLiteral("Connecting for pairing…"); }
    QString syncPairingConnectFailed() const override {
        return QStringLiteral("Failed to connect for pairing");
    }
    QString syncVerifyCode() const override { return QStringLiteral("Verify the code"); }
    /* The two answers belong to the code comparison asked for by syncVerifyCodeText: one says the
       codes differ, the other that they are the same. They are worded as findings and not as "Yes"
       and "No", so they can be understood without reading the question again. */
    QString syncNoMatch() const override { return QStringLiteral("Don't match"); }
    QString syncMatch() const override { return QStringLiteral("Match"); }
    QString syncDevicePaired() const override { return QStringLiteral("Device paired"); }
    QString syncPairingFailed() const override { return QStringLiteral("Failed to complete pairing"); }
    QString syncLoggedOut() const override { return QStringLiteral("You have been logged out"); }
    QString syncJustNow() const override { return QStringLiteral("Just now"); }
    /* The text ends in a colon, as the code itself is shown after it and is not part of the
       string. The name is joined in with plus, so whatever characters it holds, "%1" included,
       appear unchanged. An empty name leaves an empty pair of quotes. */
    QString syncVerifyCodeText(const QString &deviceName) const override {
        return QStringLiteral("Make sure device \"") + deviceName + QStringLiteral("\" shows the same code:");
    }
    /* Fits the time after this side has accepted the code and the other has not yet answered,
       since it names the other device as the one still to confirm. */
    QString syncWaitingForPeer(const QString &deviceName) const override {
        return QStringLiteral("Waiting for \"") + deviceName + QStringLiteral("\" to confirm the code…");
    }
    /* Says that the refusal was made on the other device, which sets it apart from
       syncPairingFailed, where no side is named. */
    QString syncPairingRefused(const QString &deviceName) const override {
        return QStringLiteral("Pairing was declined on \"") + deviceName + QStringLiteral("\"");
    }
    /* The caller turns the time that has passed into a whole number and picks the unit: 5 gives "5
       min ago". The short units are the same for one and for many, so no plural is needed. 0 would
       give "0 min ago", for which syncJustNow is the better text. */
    QString syncMinutesAgo(qint64 minutes) const override {
        return QString::number(minutes) + QStringLiteral(" min ago");
    }
    /* Nothing smaller than an hour can be shown, so 90 minutes passed as 1 reads "1h ago". Minutes
       passed here by mistake would be printed as hours, as the number is not checked. */
    QString syncHoursAgo(qint64 hours) const override {
        return QString::number(hours) + QStringLiteral("h ago");
    }
    /* The largest unit offered, with no weeks or months above it, so a long gap simply gives a
       large number: 45 gives "45d ago". */
    QString syncDaysAgo(qint64 days) const override {
        return QString::number(days) + QStringLiteral("d ago");
    }
    QString statisticsPageName() const override { return QStringLiteral("Statistics"); }
    /* The page names are in the singular for a page about one thing and so differ from titles such
       as activitiesTitle, which stands for the whole list. */
    QString activityDetailPageName() const override { return QStringLiteral("Activity"); }
    QString knowledgeEditorPageName() const override { return QStringLiteral("Knowledge page"); }
    QString tagDetailPageName() const override { return QStringLiteral("Tag"); }
    QString tagEditorName() const override { return QStringLiteral("Tag editor"); }

    QString tagsNoTags() const override { return QStringLiteral("No tags"); }
    /* The break after "categorize" is fixed, as in knowledgeNoEntriesMessage; rewording the
       sentence means choosing a new place for it so that the lines stay even. */
    QString tagsEmptyMessage() const override {
        return QStringLiteral("Create your first tag to categorize\nactivities and entries");
    }
    QString tagsCreateTag() const override { return QStringLiteral("Create tag"); }
    QString tagEditorNameHint() const override { return QStringLiteral("Tag name"); }
    QString tagEditorIcon() const override { return QStringLiteral("Icon"); }
    QString tagEditorIconSelected() const override { return QStringLiteral("Selected"); }
    QString tagEditorIconNotSelected() const override { return QStringLiteral("Not selected"); }
    QString tagEditorColor() const override { return QStringLiteral("Color"); }
    QString tagEditorDeleteQuestion() const override { return QStringLiteral("Delete tag?"); }
    /* The second sentence promises that only the tag goes, so deleting a tag must do no more than
       detach it from its activities and entries. The name is put in by one arg() call, which keeps
       a "%1" typed into a tag name from being replaced in turn. */
    QString tagEditorDeleteMessage(const QString &name) const override {
        return QStringLiteral(
                   "Tag \"%1\" will be deleted. Activities and entries with this tag are not deleted.")
            .arg(name);
    }

    QString tabBarForward() const override { return QStringLiteral("Forward"); }
    QString tabBarNewTab() const override { return QStringLiteral("New tab"); }
    QString tabBarCloseTab() const override { return QStringLiteral("Close tab"); }

    /* Declared without a body, unlike the other methods of this class. As it is virtual, it must
       be defined exactly once for a program that creates this class to link, even if nothing calls
       it. */
    QString canvasDatabaseRows(int count) const override;
    /* Rows come first and columns second, and as both are plain ints the compiler will not notice
       a swap. 3 and 4 give "Table 3×4". Chaining the two arg() calls causes no mix-up here,
       because a number can never bring in a new place marker. */
    QString canvasTableSize(int rows, int columns) const override {
        return QStringLiteral("Table %1×%2").arg(rows).arg(columns);
    }
    /* Expects kilobytes already worked out by the caller and does no conversion: passing the byte
       count of a 200 KB image would print a number about a thousand times too large. An image
       under one kilobyte comes out as 0 if the caller rounds down. */
    QString canvasImageWithSize(int kilobytes) const override {
        return QStringLiteral("Image (%1 KB)").arg(kilobytes);
    }
    /* The noun stays in the plural whatever the count, so 1 gives "Columns (1)"; the brackets make
       it read as a label with a number and not as a phrase. */
    QString canvasColumnsCount(int count) const override { return QStringLiteral("Columns (%1)").arg(count); }
    /* An empty language would give "Code ()", so canvasCodeBlock is the text to use when no
       language is set. */
    QString canvasCodeWithLanguage(const QString &language) const override {
        return QStringLiteral("Code (%1)").arg(language);
    }
    /* From here to canvasTextBlock the texts name a kind of block without showing its content.
       Several repeat titles or subtitles of the slash entries, such as "Sub-page" and "Info
       block", but are separate literals and do not follow when those are edited. */
    QString canvasToggleList() const override { return QStringLiteral("Toggle list"); }
    QString canvasSubPage() const override { return QStringLiteral("Sub-page"); }
    QString canvasImage() const override { return QStringLiteral("Image"); }
    QString canvasCodeBlock() const override { return QStringLiteral("Code block"); }
    QString canvasCalloutInfo() const override { return QStringLiteral("Info block"); }
    QString canvasCalloutWarning() const override { return QStringLiteral("Warning block"); }
    QString canvasCalloutSuccess() const override { return QStringLiteral("Success block"); }
    QString canvasCalloutError() const override { return QStringLiteral("Error block"); }
    /* Carries the same promise as knowledgeUnsupportedBlock, so what it says about keeping the
       content has to hold here as well. */
    QString canvasUnsupportedBlock() const override {
        return QStringLiteral("Unsupported block — its content will be kept");
    }
    QString canvasDivider() const override { return QStringLiteral("Divider"); }
    QString canvasTextBlock() const override { return QStringLiteral("Text"); }
    QString canvasTextCardHint() const override { return QStringLiteral("Type something…"); }
    QString canvasShapeHint() const override { return QStringLiteral("Text"); }

    /* The brackets are part of the text, which sets the card durations apart from the gap texts: 2
       gives "(2h)" here and "2h" from gapHours. A caller must not add brackets of its own. */
    QString cardDurationHours(int hours) const override { return QStringLiteral("(%1h)").arg(hours); }
    /* Hours and minutes have to be split beforehand, so 95 minutes come in as 1 and 35 and give
       "(1h 35min)". Zeros are printed, which is why whole hours and bare minutes have methods of
       their own. */
    QString cardDurationHoursMinutes(int hours, int minutes) const override {
        return QStringLiteral("(%1h %2min)").arg(hours).arg(minutes);
    }
    /* There is no space before the unit, so 45 gives "(45min)" while gapMinutes gives "45 min".
       The two should not be compared or swapped as if they were the same text. */
    QString cardDurationMinutes(int minutes) const override { return QStringLiteral("(%1min)").arg(minutes); }
    QString overdue() const override { return QStringLiteral("Overdue"); }
    QString noDate() const override { return QStringLiteral("No date"); }
    QString reschedule() const override { return QStringLiteral("Reschedule"); }
    /* A shortened "Today" for narrow places; the full word comes from today(). It is cut by hand,
       so changing the full word does not change this one. */
    QString todayShort() const override { return QStringLiteral("Tod"); }
    QString save() const override { return QStringLiteral("Save"); }
    QString activitiesTitle() const override { return QStringLiteral("Activities"); }
    /* Only the unit, with its full stop and without a number or a leading space: the caller writes
       the number and decides whether a gap goes between them. */
    QString daysShortSuffix() const override { return QStringLiteral("d."); }

    /* The kind of activity is put in front of the user's own title, so "Read" becomes "Habit:
       Read". An empty title leaves just "Habit: ", with a space at the end. Joining with plus
       means that a percent sign in the title, as in "Reach 100%", is not taken for a place marker. */
    QString notificationTitleHabit(const QString &title) const override {
        return QStringLiteral("Habit: ") + title;
    }
    QString notificationTitleTask(const QString &title) const override {
        return QStringLiteral("Task: ") + title;
    }
    /* The word in front matches typeEvent, as those of the other two match typeHabit and typeTask,
       but it is typed again here; renaming a kind means changing it in both places. */
    QString notificationTitleEvent(const QString &title) const override {
        return QStringLiteral("Event: ") + title;
    }
    /* For a start that is due at this moment. The two methods below would word the same case as
       "Starts in 0 min" or "Starts in 0 h". */
    QString notificationStartingNow() const override { return QStringLiteral("Starting now"); }
    /* Works for any number of minutes without turning them into hours: 15 gives "Starts in 15 min"
       and 120 gives "Starts in 120 min". A caller that prefers hours has to divide and use the
       next method. */
    QString notificationStartsInMinutes(int minutes) const override {
        return QStringLiteral("Starts in %1 min").arg(minutes);
    }
    /* Whole hours only: with 90 minutes to go, 1 would tell the user too short a time and 2 too
       long, so such a time is better given in minutes. The space before "h" is there on purpose of
       the sentence and is missing in gapHours. */
    QString notificationStartsInHours(int hours) const override {
        return QStringLiteral("Starts in %1 h").arg(hours);
    }

    QString today() const override { return QStringLiteral("Today"); }
    QString priorityBasic() const override { return QStringLiteral("Basic"); }
    QString priorityMedium() const override { return QStringLiteral("Medium"); }
    QString priorityHigh() const override { return QStringLiteral("High"); }
    QString priorityCritical() const override { return QStringLiteral("Critical"); }
    /* Of the four statuses, three are worded here and the fourth, statusCompleted, stands near the
       top of the class, so a change to the set has to look in both places. */
    QString statusNotStarted() const override { return QStringLiteral("Not started"); }
    QString statusInProgress() const override { return QStringLiteral("In progress"); }
    QString statusCancelled() const override { return QStringLiteral("Cancelled"); }
    QString typeHabit() const override { return QStringLiteral("Habit"); }
    QString typeTask() const override { return QStringLiteral("Task"); }
    QString typeEvent() const override { return QStringLiteral("Event"); }
    /* Names the absence of a repeat as a choice of its own, so a list of periodicities can show it
       beside the others without a special case for "none". */
    QString periodicityNone() const override { return QStringLiteral("No recurrence"); }
    QString periodicityDaily() const override { return QStringLiteral("Daily"); }
    QString periodicityWeekdays() const override { return QStringLiteral("Weekdays"); }
    QString periodicityWeekends() const override { return QStringLiteral("Weekends"); }
    QString periodicityWeekly() const override { return QStringLiteral("Weekly"); }
    QString periodicityMonthly() const override { return QStringLiteral("Monthly"); }
    QString periodicityYearly() const override { return QStringLiteral("Yearly"); }
    QString periodicityCustom() const override { return QStringLiteral("Custom"); }
    QString changeTimeTitle() const override { return QStringLiteral("Change time?"); }
    /* The question offers two choices, and onlyThis and thisAndFollowing are their answers, with
       cancel as the way to change nothing. If the prompt is reworded, the answers should still
       echo its words. It speaks of an event, although the types here also include habits and
       tasks. */
    QString changeTimeScopePrompt() const override {
        return QStringLiteral("Change time for this event only, or for this and all following?");
    }
    QString cancel() const override { return QStringLiteral("Cancel"); }
    QString onlyThis() const override { return QStringLiteral("Only this"); }
    QString thisAndFollowing() const override { return QStringLiteral("This and following"); }
    QString statisticsTitle() const override { return QStringLiteral("Statistics"); }
    QString statsSectionDay() const override { return QStringLiteral("Day"); }
    QString statsSectionLast7Days() const override { return QStringLiteral("Last 7 days"); }
    QString statsSectionThisMonth() const override { return QStringLiteral("This month"); }
    QString statsSectionThisYear() const override { return QStringLiteral("This year"); }
    QString statsSectionStreaks() const override { return QStringLiteral("Streaks"); }
    QString streakCurrent() const override { return QStringLiteral("Current"); }
    QString streakBest() const override { return QStringLiteral("Best"); }
    /* The same four names as the settingsMode texts, held a second time; keep both sets alike so
       that the order chosen in the settings can be recognised here. */
    QString modeList() const override { return QStringLiteral("List"); }
    QString modeDays() const override { return QStringLiteral("Days"); }
    QString modeTimeline() const override { return QStringLiteral("Timeline"); }
    QString modeCalendar() const override { return QStringLiteral("Calendar"); }
    QString thisDay() const override { return QStringLiteral("This day"); }
    QString noActivities() const override { return QStringLiteral("No activities"); }
    QString listColumnTitle() const override { return QStringLiteral("Activity title"); }
    QString listColumnDuration() const override { return QStringLiteral("Duration"); }
    QString listColumnStatus() const override { return QStringLiteral("Work status"); }
    QString listColumnImportance() const override { return QStringLiteral("Importance"); }
    QString knowledgeBase() const override { return QStringLiteral("Knowledge Base"); }
    QString listColumnRelated() const override { return QStringLiteral("Activities (s)"); }
    QString setStartTime() const override { return QStringLiteral("Set start time"); }
    QString setEndTime() const override { return QStringLiteral("Set end time"); }
    QString removeTime() const override { return QStringLiteral("Remove time"); }
    QString knowledgeAddRemove() const override { return QStringLiteral("Add / remove entries"); }
    QString templates() const override { return QStringLiteral("Templates"); }
    QString templatesForActivities() const override { return QStringLiteral("Templates for Activities"); }
    QString filterHint() const override { return QStringLiteral("Filter…"); }
    QString noTemplatesYet() const override { return QStringLiteral("No templates yet"); }
    QString renameTemplate() const override { return QStringLiteral("Rename template"); }
    QString rename() const override { return QStringLiteral("Rename"); }
    QString duplicate() const override { return QStringLiteral("Duplicate"); }
    QString deleteAction() const override { return QStringLiteral("Delete"); }
    /* The leading space is part of the value, so the suffix can be joined straight on to a name:
       "Morning" becomes "Morning (copy)". Copying the result again gives "Morning (copy) (copy)",
       as nothing here looks for a suffix that is already present. */
    QString copySuffix() const override { return QStringLiteral(" (copy)"); }
    QString openOriginal() const override { return QStringLiteral("Open original"); }
    /* The list starts on Monday and always holds seven names, so the position carries the meaning.
       QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday, so subtract 1 from it:
       Wednesday is 3 and index 2 gives "We". Using the day number directly would be off by one and
       run past the end on Sunday. A calendar that begins on Sunday has to rotate the list itself. */
    QStringList weekdayShortNames() const override {
        return {QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"), QStringLiteral("Th"),
                QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("Su")};
    }
    QString nothingPlanned() const override { return QStringLiteral("Nothing planned"); }
    QString noActivitiesForDay() const override { return QStringLiteral("No activities for this day"); }
    /* The break after "activity" is fixed like that of the other empty-state messages, so the view
       needs room for two lines. */
    QString addFirstActivityHint() const override {
        return QStringLiteral("Add your first activity\nto plan your day");
    }
    QString newActivity() const override { return QStringLiteral("New activity"); }
    QString nothingCompletedYet() const override { return QStringLiteral("Nothing completed yet"); }
    QString remaining() const override { return QStringLiteral("Remaining"); }
    QString fullStatistics() const override { return QStringLiteral("Full statistics"); }
    QString typeHabits() const override { return QStringLiteral("Habits"); }
    QString typeTasks() const override { return QStringLiteral("Tasks"); }
    QString typeEvents() const override { return QStringLiteral("Events"); }
    /* The finished count comes first and the total second, both plain ints, so a swap would go
       unnoticed by the compiler: 3 and 5 give "3 of 5 done". Nothing is divided, so a total of 0
       does no harm and gives "0 of 0 done". */
    QString doneOfTotal(int done, int total) const override {
        return QStringLiteral("%1 of %2 done").arg(done).arg(total);
    }
    QString searchActivitiesHint() const override { return QStringLiteral("Search activities..."); }
    QString searchKnowledgeHint() const override { return QStringLiteral("Search knowledge base..."); }
    QString searchTagsHint() const override { return QStringLiteral("Search tags..."); }
    /* These three speak of an area that has nothing in it, while the "Nothing found" texts below
       are for a query without a match. The difference matters to the user, since only in the
       second case does searchTryAnotherQuery make sense as advice. */
    QString searchNoActivities() const override { return QStringLiteral("No activities"); }
    QString searchNoEntries() const override { return QStringLiteral("No entries"); }
    QString searchNoTags() const override { return QStringLiteral("No tags"); }
    QString searchNothingInActivities() const override {
        return QStringLiteral("Nothing found in activities");
    }
    QString searchNothingInKnowledge() const override {
        return QStringLiteral("Nothing found in knowledge base");
    }
    /* The counterpart of the two "Nothing found" texts for tags, worded differently from them.
       tagPickerNoResults holds the same sentence for the picker. */
    QString searchNoTagsFound() const override { return QStringLiteral("No tags found"); }
    QString searchTryAnotherQuery() const override { return QStringLiteral("Try changing the query"); }
    QString databaseTitleHint() const override { return QStringLiteral("Database"); }
    QString databaseUntitled() const override { return QStringLiteral("Untitled"); }
    QString databaseEnterTitle() const override { return QStringLiteral("Enter title"); }
    QString databasePropertyMark() const override { return QStringLiteral("Aa"); }
    QString databaseNoStatus() const override { return QStringLiteral("No status"); }
    QString databaseNoDate() const override { return QStringLiteral("No date"); }
    QString databaseNewPage() const override { return QStringLiteral("New page"); }
    QString databaseNewRow() const override { return QStringLiteral("New"); }
    QString databaseAddCard() const override { return QStringLiteral("Add card"); }
    /* The plus sign is typed into the label, which the other texts for adding something do not
       have. A button that also draws a plus icon would show it twice. */
    QString databaseAddGroup() const override { return QStringLiteral("+ Add column"); }
    QString databaseGroupNameHint() const override { return QStringLiteral("Column name"); }
    QString databaseOpenAsPage() const override { return QStringLiteral("Open as page"); }
    QString databaseAddProperty() const override { return QStringLiteral("Add a property"); }
    /* The same sentence as knowledgeEnterTitleFirst, a request made when the title is missing;
       databaseEnterTitle is the shorter form without the "please". */
    QString databasePleaseEnterTitle() const override { return QStringLiteral("Please enter a title"); }
    QString databaseViewTable() const override { return QStringLiteral("Table"); }
    QString databaseViewTimeline() const override { return QStringLiteral("Timeline"); }
    QString databaseViewGallery() const override { return QStringLiteral("Gallery"); }
    QString databaseViewBoard() const override { return QStringLiteral("Board"); }
    QString databaseTypeText() const override { return QStringLiteral("Text"); }
    QString databaseTypeNumber() const override { return QStringLiteral("Number"); }
    QString databaseTypeSelect() const override { return QStringLiteral("Select"); }
    QString databaseTypeMultiSelect() const override { return QStringLiteral("Multi-select"); }
    QString databaseTypeDate() const override { return QStringLiteral("Date"); }
    QString databaseTypeCheckbox() const override { return QStringLiteral("Checkbox"); }
    QString databaseDeleteProperty() const override { return QStringLiteral("Delete property"); }
    QString databaseDeleteRow() const override { return QStringLiteral("Delete row"); }
    QString databaseAddPropertyHeader() const override { return QStringLiteral("Add property"); }
    QString databaseDeleteView() const override { return QStringLiteral("Delete view"); }
    QString databaseDuplicateView() const override { return QStringLiteral("Duplicate"); }
    /* The label breaks off after "in" so that the choice completes it: "Open pages in" followed by
       "Full page" or "Popup". Another choice has to be worded so that it reads on in the same way. */
    QString databaseOpenPagesAs() const override { return QStringLiteral("Open pages in"); }
    QString databaseFullPage() const override { return QStringLiteral("Full page"); }
    QString databasePopup() const override { return QStringLiteral("Popup"); }
    QString databaseShowProperties() const override { return QStringLiteral("Show properties in page"); }
    QString databaseShowCardContent() const override { return QStringLiteral("Show card content"); }
    QString databaseToday() const override { return QStringLiteral("Today"); }
    QString databaseClearDate() const override { return QStringLiteral("Clear"); }
    QString databasePropertyName() const override { return QStringLiteral("Property name"); }
    QString databaseTypeHeading() const override { return QStringLiteral("Type"); }
    QString databaseOptionsHeading() const override { return QStringLiteral("Options"); }
    QString databaseSearchOrAddOption() const override { return QStringLiteral("Search or add an option"); }
    QString databaseDone() const override { return QStringLiteral("Done"); }
    QString databaseLayoutHeading() const override { return QStringLiteral("Layout"); }
    QString databaseViewName() const override { return QStringLiteral("View name"); }
    QString databaseAddView() const override { return QStringLiteral("Add view"); }
    /* The texts from here to databaseDefaultNewGroup are names given to things the user has not
       named yet. If such a name is stored when a database is made, it stays as it was and does not
       follow a later change of wording or language. */
    QString databaseDefaultProperty() const override { return QStringLiteral("Property"); }
    QString databaseDefaultNameColumn() const override { return QStringLiteral("Name"); }
    QString databaseDefaultDate() const override { return QStringLiteral("Date"); }
    QString databaseDefaultStatus() const override { return QStringLiteral("Status"); }
    /* The three names for the default groups are close to the activity statuses but not the same:
       "To do" and "Done" stand here where those say "Not started" and "Completed". Code should not
       match one set against the other by its text. */
    QString databaseDefaultToDo() const override { return QStringLiteral("To do"); }
    QString databaseDefaultInProgress() const override { return QStringLiteral("In progress"); }
    QString databaseDefaultDone() const override { return QStringLiteral("Done"); }
    QString databaseDefaultNewGroup() const override { return QStringLiteral("New column"); }
    /* The query is shown in straight quotes exactly as given, so spaces at its ends become
       visible: "Red" gives Create "Red". An empty query would give a pair of quotes with nothing
       between them, so the offer makes sense only once something has been typed. */
    QString databaseCreateOption(const QString &query) const override {
        return QStringLiteral("Create \"%1\"").arg(query);
    }
};
