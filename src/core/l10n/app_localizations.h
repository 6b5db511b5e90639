/*
 * Defines the interface through which the UI gets its words, with one derived class per language.
 * A caller passes a locale to lookupAppLocalizations, must check the result for null, and then
 * asks the catalogue for texts through this base. Every text is pure virtual, so a new one must be
 * added to each catalogue, or the lookup that creates them stops compiling. Texts that depend on a
 * number or a name take it as an argument, which leaves word order and plural forms to the
 * language.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

// The texts the interface shows, one catalogue per language. Entries are constant for the
// life of a catalogue.
class AppLocalizations {
public:
    // Virtual because the lookup hands out a derived catalogue in a unique_ptr to this base, which
    // deletes it through the base.
    virtual ~AppLocalizations() = default;

    // "en" or "ru"; plural rules follow it.
    virtual QString localeName() const = 0;

    // Each position has a method of its own rather than one method that takes a position, so a new
    // position needs a new entry here and in each catalogue.
    virtual QString navPlacementLeft() const = 0;
    virtual QString navPlacementBottom() const = 0;

    // The words for the theme modes. The settings table holds codes such as 'system' in
    // theme_mode, so a translation can change without touching stored rows.
    virtual QString themeModeSystem() const = 0;
    virtual QString themeModeLight() const = 0;
    virtual QString themeModeDark() const = 0;

    // The navigation's own labels. Knowledge has two entries here, navKnowledge and
    // navKnowledgeBase, so a catalogue may word them differently, and a change to one does not
    // reach the other.
    virtual QString navActivities() const = 0;
    virtual QString navKnowledge() const = 0;
    virtual QString navKnowledgeBase() const = 0;
    virtual QString navTags() const = 0;
    // Collapse and expand are two texts, not one with a flag: the caller picks by the state the
    // panel is in.
    virtual QString navCollapse() const = 0;
    virtual QString navExpand() const = 0;
    virtual QString navHidePanel() const = 0;
    virtual QString navPinPanel() const = 0;
    virtual QString navSettings() const = 0;
    virtual QString navAdd() const = 0;
    virtual QString navSearch() const = 0;
    // A button's tooltip that names the keys doing the same: "Search (Ctrl+F)".
    virtual QString withShortcut(const QString &action, const QString &keys) const = 0;

    // One of the activity statuses; the other three, statusNotStarted, statusInProgress and
    // statusCancelled, are declared further down with the activity fields.
    virtual QString statusCompleted() const = 0;
    virtual QString undoAction() const = 0;
    virtual QString selectIconTitle() const = 0;

    // The link and tag pickers.
    virtual QString linkPickerDone() const = 0;
    virtual QString tagsTitle() const = 0;
    virtual QString tagPickerSearchHint() const = 0;
    // An empty picker has two explanations: this one for a search that matched no tag, and
    // tagPickerEmpty for when there are no tags to pick from.
    virtual QString tagPickerNoResults() const = 0;
    virtual QString tagPickerEmpty() const = 0;

    // The title of a page that has none.
    virtual QString untitled() const = 0;
    // The time between two rows of the compact day timeline.
    virtual QString gapMinutes(int minutes) const = 0;
    // The caller splits the gap and picks the entry: 45 minutes is gapMinutes(45), two full hours
    // are gapHours(2), and 90 minutes are gapHoursMinutes(1, 30). Passing 90 minutes as one hour
    // here would lose the other 30.
    virtual QString gapHours(int hours) const = 0;
    // Both arguments are ints, so swapping them compiles; hours come first.
    virtual QString gapHoursMinutes(int hours, int minutes) const = 0;
    virtual QString noTimedActivities() const = 0;
    // The knowledge page editor.
    virtual QString knowledgeNewEntry() const = 0;
    virtual QString knowledgeWritingHint() const = 0;
    // One entry serves the heading levels, with the number as argument. The type sets no range;
    // the "/" menu below has headings 1 to 3.
    virtual QString knowledgeHeadingHint(int level) const = 0;
    virtual QString knowledgeListItemHint() const = 0;
    virtual QString knowledgeTaskHint() const = 0;
    virtual QString knowledgeQuoteHint() const = 0;
    virtual QString knowledgeToggleHint() const = 0;
    // From here to knowledgeLinkCannotOpen come the editor's messages about something it cannot
    // show or do. They take no argument, so details such as a size limit or an address cannot be
    // passed in.
    virtual QString knowledgeUnreadableContent() const = 0;
    virtual QString knowledgeEnterTitleFirst() const = 0;
    virtual QString knowledgeTogglesCannotNest() const = 0;
    virtual QString knowledgeImageTooLarge() const = 0;
    virtual QString knowledgeLinkCannotOpen() const = 0;
    // A copy of the open page stored elsewhere replaced what the user had saved in it.
    virtual QString knowledgeNewerCopyShown() const = 0;
    virtual QString knowledgeMovingBlock() const = 0;
    virtual QString knowledgeDeleteBlock() const = 0;
    virtual QString knowledgeEmptyToggle() const = 0;
    virtual QString knowledgeCut() const = 0;
    // The formatting toolbar's buttons.
    virtual QString formatBold() const = 0;
    // The toolbar's entries are names of formats, without their keys; withShortcut above is there
    // to join an action's text with the keys that do the same.
    virtual QString formatItalic() const = 0;
    virtual QString formatStrikethrough() const = 0;
    virtual QString formatUnderline() const = 0;
    virtual QString formatCode() const = 0;
    virtual QString formatLink() const = 0;
    virtual QString knowledgeCopy() const = 0;
    virtual QString knowledgePaste() const = 0;
    virtual QString knowledgeSelectAll() const = 0;
    virtual QString closeAction() const = 0;
    // A save the store refused, with the reason as a lower-case clause.
    virtual QString knowledgeSaveFailed(const QString &reason) const = 0;
    // Takes the same kind of reason as knowledgeSaveFailed, so one saveFailure clause can serve
    // both sentences.
    virtual QString activitySaveFailed(const QString &reason) const = 0;
    // These six clauses match the values of Failure::StoreReason other than unknown. For example,
    // SQLite code 13 becomes diskFull in storeReasonOf, and this is the clause to pass to
    // knowledgeSaveFailed or activitySaveFailed. The unknown reason has no clause here; the
    // failure's storeDetail may then hold the store's own English words. A new StoreReason needs a
    // clause beside these.
    virtual QString saveFailureDiskFull() const = 0;
    virtual QString saveFailureReadOnly() const = 0;
    virtual QString saveFailureIoError() const = 0;
    virtual QString saveFailureDamaged() const = 0;
    virtual QString saveFailureBusy() const = 0;
    virtual QString saveFailureCannotOpen() const = 0;
    // The tooltip of a link in the text being edited, where a plain click places the caret.
    virtual QString knowledgeLinkOpenHint() const = 0;
    // The title of the dialog that sets a link's address.
    virtual QString knowledgeAddLink() const = 0;
    // The simple table's line menu.
    virtual QString knowledgeTableInsertRowAbove() const = 0;
    // Rows and columns have separate entries for each command instead of a shared text with the
    // noun put in, since the noun can change the words around it in an inflected language.
    virtual QString knowledgeTableInsertRowBelow() const = 0;
    virtual QString knowledgeTableInsertColumnLeft() const = 0;
    virtual QString knowledgeTableInsertColumnRight() const = 0;
    virtual QString knowledgeTableDuplicateRow() const = 0;
    virtual QString knowledgeTableDuplicateColumn() const = 0;
    // Making and removing a header are separate texts, for rows and for columns, so the menu must
    // know the table's present state to choose between them.
    virtual QString knowledgeTableMakeHeaderRow() const = 0;
    virtual QString knowledgeTableRemoveHeaderRow() const = 0;
    virtual QString knowledgeTableMakeHeaderColumn() const = 0;
    virtual QString knowledgeTableRemoveHeaderColumn() const = 0;
    virtual QString knowledgeTableDeleteRow() const = 0;
    virtual QString knowledgeTableDeleteColumn() const = 0;
    // The knowledge base page: its headers, its empty grid and the favourites.
    virtual QString knowledgeBaseTitle() const = 0;
    // The compact layout has its own title, so that a language may use a shorter form there than
    // in knowledgeBaseTitle.
    virtual QString knowledgeBaseCompactTitle() const = 0;
    virtual QString knowledgeFavorites() const = 0;
    virtual QString knowledgeGraphView() const = 0;
    virtual QString knowledgeListView() const = 0;
    virtual QString knowledgeNoEntries() const = 0;
    // Two lines, split where the sentence breaks.
    virtual QString knowledgeNoEntriesMessage() const = 0;
    // The favourites have their own empty text and hint, apart from knowledgeNoEntries: there may
    // be pages and yet no favourite among them.
    virtual QString knowledgeNoFavorites() const = 0;
    virtual QString knowledgeFavoritesHint() const = 0;
    // The editor's image, unknown, callout and code blocks.
    virtual QString knowledgeAddImage() const = 0;
    // Stands for an image that is not there yet; knowledgeAddImage is the text for a block without
    // one, and knowledgeReplaceImage for a block that has one.
    virtual QString knowledgeImageLoading() const = 0;
    virtual QString knowledgeReplaceImage() const = 0;
    virtual QString knowledgeUnsupportedBlock() const = 0;
    // The four callout kinds, info, warning, success and error, appear three times in this
    // interface: as hints here, as titles with subtitles in the "/" menu, and as canvas previews.
    // A fifth kind needs an entry in all three places.
    virtual QString knowledgeCalloutInfoHint() const = 0;
    virtual QString knowledgeCalloutWarningHint() const = 0;
    virtual QString knowledgeCalloutSuccessHint() const = 0;
    virtual QString knowledgeCalloutErrorHint() const = 0;
    virtual QString knowledgeCodeHint() const = 0;
    // The "/" menu: its section headers, its commands' titles and subtitles, and its empty list.
    virtual QString knowledgeSlashBasic() const = 0;
    virtual QString knowledgeSlashMedia() const = 0;
    virtual QString knowledgeSlashCallouts() const = 0;
    virtual QString knowledgeSlashNothingFound() const = 0;
    virtual QString knowledgeSlashPageTitle() const = 0;
    virtual QString knowledgeSlashPageTitleSubtitle() const = 0;
    // The paragraph, the bullet list and the numbered list have no subtitle entry; the other block
    // commands have one named after the title with "Subtitle" added. Code that walks the commands
    // cannot assume a subtitle exists.
    virtual QString knowledgeSlashParagraph() const = 0;
    // Headings have one entry per level here, unlike knowledgeHeadingHint, which takes the level
    // as a number. A fourth level would need a new title and subtitle.
    virtual QString knowledgeSlashHeading1() const = 0;
    virtual QString knowledgeSlashHeading1Subtitle() const = 0;
    virtual QString knowledgeSlashHeading2() const = 0;
    virtual QString knowledgeSlashHeading2Subtitle() const = 0;
    virtual QString knowledgeSlashHeading3() const = 0;
    virtual QString knowledgeSlashHeading3Subtitle() const = 0;
    virtual QString knowledgeSlashCheckbox() const = 0;
    virtual QString knowledgeSlashCheckboxSubtitle() const = 0;
    virtual QString knowledgeSlashBulletList() const = 0;
    virtual QString knowledgeSlashNumberedList() const = 0;
    virtual QString knowledgeSlashQuote() const = 0;
    virtual QString knowledgeSlashQuoteSubtitle() const = 0;
    virtual QString knowledgeSlashToggle() const = 0;
    virtual QString knowledgeSlashToggleSubtitle() const = 0;
    // The simple table and the database's table view are different commands: this entry is for the
    // first, and knowledgeSlashTableView below for the second.
    virtual QString knowledgeSlashTable() const = 0;
    virtual QString knowledgeSlashTableSubtitle() const = 0;
    virtual QString knowledgeSlashDatabase() const = 0;
    virtual QString knowledgeSlashDatabaseSubtitle() const = 0;
    // The table view, timeline, gallery and board correspond to the database views named by the
    // databaseView entries near the end, so renaming a view means changing both.
    virtual QString knowledgeSlashTableView() const = 0;
    virtual QString knowledgeSlashTableViewSubtitle() const = 0;
    virtual QString knowledgeSlashTimeline() const = 0;
    virtual QString knowledgeSlashTimelineSubtitle() const = 0;
    virtual QString knowledgeSlashGallery() const = 0;
    virtual QString knowledgeSlashGallerySubtitle() const = 0;
    virtual QString knowledgeSlashImage() const = 0;
    virtual QString knowledgeSlashImageSubtitle() const = 0;
    virtual QString knowledgeSlashBoard() const = 0;
    virtual QString knowledgeSlashBoardSubtitle() const = 0;
    virtual QString knowledgeSlashSubPage() const = 0;
    virtual QString knowledgeSlashSubPageSubtitle() const = 0;
    virtual QString knowledgeSlashCode() const = 0;
    virtual QString knowledgeSlashCodeSubtitle() const = 0;
    virtual QString knowledgeSlashDivider() const = 0;
    virtual QString knowledgeSlashDividerSubtitle() const = 0;
    virtual QString knowledgeSlashCalloutInfo() const = 0;
    virtual QString knowledgeSlashCalloutInfoSubtitle() const = 0;
    virtual QString knowledgeSlashCalloutWarning() const = 0;
    virtual QString knowledgeSlashCalloutWarningSubtitle() const = 0;
    virtual QString knowledgeSlashCalloutSuccess() const = 0;
    virtual QString knowledgeSlashCalloutSuccessSubtitle() const = 0;
    virtual QString knowledgeSlashCalloutError() const = 0;
    virtual QString knowledgeSlashCalloutErrorSubtitle() const = 0;
    // A page's details: the menu, the compact sheet and the delete confirmation.
    virtual QString knowledgeDetailsIcon() const = 0;
    // Makes sense for a page that has an icon; knowledgeDetailsChooseIcon and
    // knowledgeDetailsIconSelected below are likewise a pair for the two states.
    virtual QString knowledgeDetailsRemoveIcon() const = 0;
    virtual QString knowledgeDetailsTags() const = 0;
    virtual QString knowledgeDetailsFullWidth() const = 0;
    virtual QString knowledgeDetailsHideFromGraph() const = 0;
    virtual QString knowledgeDetailsDeleteEntry() const = 0;
    virtual QString knowledgeDetailsChooseIcon() const = 0;
    virtual QString knowledgeDetailsIconSelected() const = 0;
    virtual QString knowledgeDetailsSelectTags() const = 0;
    // The words after a number of tags, by the exact count: 21 reads "тегов выбрано".
    virtual QString knowledgeDetailsTagsSelected(int count) const = 0;
    // The number itself is not part of knowledgeDetailsTagsSelected, whose text follows it, so the
    // caller must put the number in front.
    virtual QString knowledgeDetailsDone() const = 0;
    // The title and the message of the confirmation take no page title, so the dialog cannot name
    // the page through them.
    virtual QString knowledgeDeleteEntryTitle() const = 0;
    virtual QString knowledgeDeleteEntryMessage() const = 0;

    // The router's screen for a location that matches no route, and its way back.
    virtual QString pageNotFound() const = 0;
    virtual QString pageNotFoundHome() const = 0;

    // The page start-up shows when it cannot open the data file (or stops for another reason),
    // with its one way out.
    virtual QString startFailureTitle() const = 0;
    // One text per reason why start-up stopped, and startFailureOther for a reason without one.
    // They are separate from the saveFailure clauses above, which are lower-case parts of a
    // sentence and would not read well alone on a page.
    virtual QString startFailureDamaged() const = 0;
    virtual QString startFailureTruncated() const = 0;
    virtual QString startFailureFolderNotWritable() const = 0;
    virtual QString startFailureFileNotWritable() const = 0;
    virtual QString startFailureNewerVersion() const = 0;
    virtual QString startFailureUnreadable() const = 0;
    virtual QString startFailureInUse() const = 0;
    virtual QString startFailureOther() const = 0;
    // A statement about the user's data, kept apart from the reasons, so that the page can leave
    // it out where it would not be true.
    virtual QString startFailureFileUnchanged() const = 0;
    virtual QString startFailureFileLabel() const = 0;
    virtual QString startFailureDetails() const = 0;
    virtual QString startFailureQuit() const = 0;

    // The login and registration screens and their messages.
    virtual QString authGuestModeError() const = 0;
    // The account messages take no argument: a cause reported by a server cannot be shown through
    // them, so a new cause that the user should see needs an entry of its own.
    virtual QString authWrongCredentials() const = 0;
    virtual QString authAuthorizationError() const = 0;
    virtual QString authAccountAlreadyExists() const = 0;
    virtual QString authNoInternetConnection() const = 0;
    // Login and registration each have a general error, beside the specific ones for wrong
    // credentials, an existing account and a missing connection.
    virtual QString authLoginError() const = 0;
    virtual QString authRegistrationError() const = 0;
    virtual QString authSecureStorageError() const = 0;
    virtual QString loginWelcome() const = 0;
    virtual QString loginSubtitle() const = 0;
    virtual QString authEmailLabel() const = 0;
    virtual QString authEmailHint() const = 0;
    virtual QString authPasswordLabel() const = 0;
    virtual QString loginButton() const = 0;
    virtual QString authRestoringData() const = 0;
    virtual QString loginNoAccount() const = 0;
    // Declared among the login screen's texts; the registration screen's other words start at
    // registerTitle.
    virtual QString registerButton() const = 0;
    virtual QString loginOr() const = 0;
    virtual QString loginContinueWithoutAccount() const = 0;
    virtual QString loginLocalOnlyNote() const = 0;
    virtual QString registerTitle() const = 0;
    virtual QString registerSubtitle() const = 0;
    virtual QString registerNameLabel() const = 0;
    virtual QString registerNameHint() const = 0;
    virtual QString registerConfirmLabel() const = 0;
    virtual QString registerHaveAccount() const = 0;
    virtual QString loginSuccessful() const = 0;
    virtual QString registrationSuccessful() const = 0;
    virtual QString validationEnterEmail() const = 0;
    // An empty address and a malformed one have different messages, so a form has to test for
    // empty input first to show the right one.
    virtual QString validationValidEmail() const = 0;
    virtual QString validationEnterPassword() const = 0;
    virtual QString validationEnterName() const = 0;
    // Takes no number: if a catalogue names the minimum length in this sentence, it is fixed text
    // there and must be changed together with the rule that checks the password.
    virtual QString validationPasswordLength() const = 0;
    virtual QString validationConfirmPassword() const = 0;
    virtual QString validationPasswordsMismatch() const = 0;
    // Show and hide are two texts for one switch; the one to use names what a press will do, not
    // the present state.
    virtual QString authShowPassword() const = 0;
    virtual QString authHidePassword() const = 0;
    virtual QString backAction() const = 0;

    // The settings screens.
    virtual QString settingsGroupPreferences() const = 0;
    // The sections below come in pairs of a title and a description: account, general, interface,
    // display and developer. A new section needs both.
    virtual QString settingsGroupAdvanced() const = 0;
    virtual QString settingsAccountTitle() const = 0;
    virtual QString settingsAccountDescription() const = 0;
    virtual QString settingsGeneralTitle() const = 0;
    virtual QString settingsGeneralDescription() const = 0;
    virtual QString settingsInterfaceTitle() const = 0;
    virtual QString settingsInterfaceDescription() const = 0;
    virtual QString settingsDisplayTitle() const = 0;
    virtual QString settingsDisplayDescription() const = 0;
    virtual QString settingsDeveloperTitle() const = 0;
    virtual QString settingsDeveloperDescription() const = 0;
    virtual QString settingsHeader() const = 0;
    virtual QString settingsLanguage() const = 0;
    virtual QString settingsTheme() const = 0;
    // The dark style is a choice of its own beside the theme, as in the settings table, where
    // dark_variant is a separate column from theme_mode.
    virtual QString settingsDarkStyle() const = 0;
    virtual QString settingsDarkGray() const = 0;
    virtual QString settingsDarkBlack() const = 0;
    virtual QString settingsPosition() const = 0;
    virtual QString settingsUiScaleHeader() const = 0;
    virtual QString settingsItemSize() const = 0;
    virtual QString settingsModeOrder() const = 0;
    virtual QString settingsModeOrderHint() const = 0;
    virtual QString settingsModeDefault() const = 0;
    // The same four modes have labels for the desktop activities page further down: modeList,
    // modeDays, modeTimeline and modeCalendar. Renaming a mode means changing both sets, and their
    // order differs between the two lists.
    virtual QString settingsModeList() const = 0;
    virtual QString settingsModeDays() const = 0;
    virtual QString settingsModeCalendar() const = 0;
    virtual QString settingsModeTimeline() const = 0;
    virtual QString settingsKnowledgeBase() const = 0;
    virtual QString settingsDefaultView() const = 0;
    // The settings table keeps the default view as a code, 'list' among them; these are the words
    // for the two views.
    virtual QString settingsViewGraph() const = 0;
    virtual QString settingsViewList() const = 0;
    virtual QString settingsTimeFormat() const = 0;
    // Three choices for the time format, one of which follows the system. The settings table
    // stores a code such as 'h24', not these words.
    virtual QString settingsTimeSystem() const = 0;
    virtual QString settingsTime24() const = 0;
    virtual QString settingsTime12() const = 0;
    virtual QString settingsSync() const = 0;
    virtual QString settingsManageSync() const = 0;
    virtual QString settingsManageDeviceSync() const = 0;
    virtual QString settingsLogIn() const = 0;
    virtual QString settingsSyncBetweenDevices() const = 0;
    // The words to show where a user has no name to display.
    virtual QString settingsUserFallback() const = 0;
    virtual QString settingsDeveloperMode() const = 0;
    // The two states of a switch in words; the caller picks one by the state, as there is no flag
    // argument.
    virtual QString settingsEnabled() const = 0;
    virtual QString settingsDisabled() const = 0;
    virtual QString settingsData() const = 0;
    virtual QString settingsBackup() const = 0;
    virtual QString settingsBackupSubtitle() const = 0;
    // Leads to the deletion of the data; settingsDeleteWarning and settingsDeleteEverything below
    // belong to the same command, and settingsResetComplete or settingsResetErrorPrefix reports
    // how it ended.
    virtual QString settingsDeleteAll() const = 0;
    virtual QString settingsDeleteAllSubtitle() const = 0;
    virtual QString settingsExportData() const = 0;
    virtual QString settingsExportSubtitle() const = 0;
    virtual QString settingsImportData() const = 0;
    virtual QString settingsImportSubtitle() const = 0;
    virtual QString settingsDataSaved() const = 0;
    virtual QString settingsDataExported() const = 0;
    virtual QString settingsDataRestored() const = 0;
    // A cancelled import has its own text, so that it need not be reported as an error through
    // settingsErrorPrefix.
    virtual QString settingsImportCancelled() const = 0;
    // A prefix, not a whole sentence: the caller appends the detail. This fixes the order in every
    // language, unlike entries that take the detail as an argument and may place it anywhere.
    virtual QString settingsErrorPrefix() const = 0;
    virtual QString settingsDeleteWarning() const = 0;
    virtual QString settingsDeleteEverything() const = 0;
    virtual QString settingsResetComplete() const = 0;
    // The same kind of prefix as settingsErrorPrefix, for a reset that failed; the detail goes
    // after it.
    virtual QString settingsResetErrorPrefix() const = 0;

    // The developer tools.
    virtual QString devNotifications() const = 0;
    virtual QString devCheckPermissions() const = 0;
    virtual QString devCheckPermissionsSubtitle() const = 0;
    virtual QString devReschedule() const = 0;
    virtual QString devRescheduleSubtitle() const = 0;
    // The tools offer two tests, one immediate and one delayed, each with a title and a subtitle.
    virtual QString devTestImmediate() const = 0;
    virtual QString devTestImmediateSubtitle() const = 0;
    virtual QString devTestDelayed() const = 0;
    virtual QString devTestDelayedSubtitle() const = 0;
    virtual QString devPendingList() const = 0;
    virtual QString devScheduledTitle() const = 0;
    virtual QString devNoScheduled() const = 0;
    // Asking for permission has three outcomes in words: it was there already, it has just been
    // granted, or it was denied.
    virtual QString devPermissionsAlreadyGranted() const = 0;
    virtual QString devPermissionsGranted() const = 0;
    virtual QString devPermissionsDenied() const = 0;
    virtual QString devRescheduling() const = 0;
    virtual QString devLoadActivitiesFailed() const = 0;
    virtual QString devRescheduled() const = 0;
    virtual QString devImmediateSent() const = 0;
    // The delay is part of the name and there is no argument, so changing the delay of the test
    // means changing this text in each catalogue as well.
    virtual QString devScheduledIn10Seconds() const = 0;

    // The sync settings page.
    virtual QString syncTitle() const = 0;
    virtual QString syncLogOut() const = 0;
    virtual QString syncAutomatic() const = 0;
    virtual QString syncLoginRequired() const = 0;
    virtual QString syncModeHeader() const = 0;
    // The three modes, cloud, local network and hybrid, each have a title and a subtitle here and
    // an explanation in syncAboutCloud, syncAboutLan and syncAboutHybrid below. The settings table
    // stores the mode as a code, such as 'cloud' in sync_mode.
    virtual QString syncModeCloud() const = 0;
    virtual QString syncModeCloudSubtitle() const = 0;
    virtual QString syncModeLan() const = 0;
    virtual QString syncModeLanSubtitle() const = 0;
    virtual QString syncModeHybrid() const = 0;
    virtual QString syncModeHybridSubtitle() const = 0;
    virtual QString syncLocalNetwork() const = 0;
    virtual QString syncDeviceName() const = 0;
    virtual QString syncNotSet() const = 0;
    virtual QString syncLanServer() const = 0;
    // Running and waiting are the two states named for the local server; syncOnline and
    // syncOffline below are about paired devices instead.
    virtual QString syncRunning() const = 0;
    virtual QString syncWaiting() const = 0;
    virtual QString syncPairedDevices() const = 0;
    virtual QString syncOnline() const = 0;
    virtual QString syncOffline() const = 0;
    virtual QString syncUnpair() const = 0;
    // Heads the devices that can be paired, as opposed to syncPairedDevices; syncNoNewDevices is
    // for when this list is empty.
    virtual QString syncAvailable() const = 0;
    virtual QString syncTapToPair() const = 0;
    virtual QString syncNoNewDevices() const = 0;
    // A row that alone passes what one message to a paired device may carry.
    virtual QString syncPageTooLarge(const QString &title) const = 0;
    // The same limit as for a page, worded for an activity. The title is passed in so that the
    // user can tell which row to shorten.
    virtual QString syncActivityTooLarge(const QString &title) const = 0;
    virtual QString syncLastSync() const = 0;
    virtual QString syncConnectionStatus() const = 0;
    // The page has two such pairs: this one for the connection's status, and syncOnline with
    // syncOffline for a single device.
    virtual QString syncConnected() const = 0;
    virtual QString syncNotConnected() const = 0;
    virtual QString syncAbout() const = 0;
    virtual QString syncAboutCloud() const = 0;
    virtual QString syncAboutLan() const = 0;
    virtual QString syncAboutHybrid() const = 0;
    virtual QString syncStarted() const = 0;
    virtual QString syncCompleted() const = 0;
    virtual QString syncLogInToEnable() const = 0;
    virtual QString syncDeviceNameHint() const = 0;
    virtual QString syncSave() const = 0;
    virtual QString syncDeviceNameSaveFailed() const = 0;
    virtual QString syncConnectingForPairing() const = 0;
    // Pairing can fail at two points with different words: here before the devices are connected,
    // and in syncPairingFailed below once they have been. A refusal by the other user is a third
    // case, syncPairingRefused.
    virtual QString syncPairingConnectFailed() const = 0;
    virtual QString syncVerifyCode() const = 0;
    // The two answers to comparing codes; a user who sees different codes on the devices must be
    // able to refuse, so both have to be offered.
    virtual QString syncNoMatch() const = 0;
    virtual QString syncMatch() const = 0;
    virtual QString syncDevicePaired() const = 0;
    virtual QString syncPairingFailed() const = 0;
    virtual QString syncLoggedOut() const = 0;
    // For a time too short for the numbered entries below: 30 seconds are 0 whole minutes, which
    // would read as a number that says nothing.
    virtual QString syncJustNow() const = 0;
    // "Make sure device …" with the name quoted as the language quotes.
    virtual QString syncVerifyCodeText(const QString &deviceName) const = 0;
    // This user confirmed the code; the other device's user has not yet.
    virtual QString syncWaitingForPeer(const QString &deviceName) const = 0;
    // The other device's user refused the code.
    virtual QString syncPairingRefused(const QString &deviceName) const = 0;
    // Whole units, truncated: "5 min ago", "1h ago", "2d ago".
    virtual QString syncMinutesAgo(qint64 minutes) const = 0;
    // The caller picks the unit and truncates: 90 minutes are syncHoursAgo(1), and 47 hours are
    // syncDaysAgo(1). The arguments are 64-bit, as Qt's time differences in seconds are, so no
    // narrowing is needed after the division.
    virtual QString syncHoursAgo(qint64 hours) const = 0;
    virtual QString syncDaysAgo(qint64 days) const = 0;

    // The screens that are not built yet show these names.
    virtual QString statisticsPageName() const = 0;
    virtual QString activityDetailPageName() const = 0;
    virtual QString knowledgeEditorPageName() const = 0;
    virtual QString tagDetailPageName() const = 0;
    virtual QString tagEditorName() const = 0;

    // The tags page and the tag editor.
    virtual QString tagsNoTags() const = 0;
    // Goes with tagsNoTags for a page without tags: one short line and one longer message.
    virtual QString tagsEmptyMessage() const = 0;
    virtual QString tagsCreateTag() const = 0;
    virtual QString tagEditorNameHint() const = 0;
    virtual QString tagEditorIcon() const = 0;
    // Two texts for the two states of the icon field; a tag may have no icon chosen.
    virtual QString tagEditorIconSelected() const = 0;
    virtual QString tagEditorIconNotSelected() const = 0;
    virtual QString tagEditorColor() const = 0;
    virtual QString tagEditorDeleteQuestion() const = 0;
    // The deletion's confirmation for the tag's stored name.
    virtual QString tagEditorDeleteMessage(const QString &name) const = 0;

    // The desktop tab bar's buttons.
    virtual QString tabBarForward() const = 0;
    // The bar's text for going back is not declared beside this one; the interface has backAction
    // for that, above with the login screens.
    virtual QString tabBarNewTab() const = 0;
    virtual QString tabBarCloseTab() const = 0;

    // The preview label of a database block on the canvas; the form follows the plural rules.
    virtual QString canvasDatabaseRows(int count) const = 0;
    // The canvas: previews of blocks that are edited in document mode, and the hints of its fields.
    virtual QString canvasTableSize(int rows, int columns) const = 0;
    // The size arrives in whole kilobytes, so the caller converts it: 1536 bytes divided by 1024
    // as integers give 1, and a file under 1024 bytes gives 0 unless it is rounded up.
    virtual QString canvasImageWithSize(int kilobytes) const = 0;
    // Takes the count because the noun's form depends on it, as in canvasDatabaseRows: Russian
    // uses different forms for 1, 2 and 5.
    virtual QString canvasColumnsCount(int count) const = 0;
    // For a code block whose language is known; canvasCodeBlock is the text without a language.
    virtual QString canvasCodeWithLanguage(const QString &language) const = 0;
    virtual QString canvasToggleList() const = 0;
    virtual QString canvasSubPage() const = 0;
    virtual QString canvasImage() const = 0;
    virtual QString canvasCodeBlock() const = 0;
    virtual QString canvasCalloutInfo() const = 0;
    virtual QString canvasCalloutWarning() const = 0;
    virtual QString canvasCalloutSuccess() const = 0;
    virtual QString canvasCalloutError() const = 0;
    // Covers a block that has no preview text of its own, so a new kind of block can fall back to
    // it until it gets an entry.
    virtual QString canvasUnsupportedBlock() const = 0;
    virtual QString canvasDivider() const = 0;
    virtual QString canvasTextBlock() const = 0;
    virtual QString canvasTextCardHint() const = 0;
    virtual QString canvasShapeHint() const = 0;

    // The compact activities page: cards, the day list, the reschedule sheet and the shell.
    virtual QString cardDurationHours(int hours) const = 0;
    // Follows the same split as the gap texts: 90 minutes are passed as 1 and 30, 120 as
    // cardDurationHours(2), and 45 as cardDurationMinutes(45). The entries are separate from the
    // gap ones, so that a card may use a shorter form.
    virtual QString cardDurationHoursMinutes(int hours, int minutes) const = 0;
    virtual QString cardDurationMinutes(int minutes) const = 0;
    virtual QString overdue() const = 0;
    virtual QString noDate() const = 0;
    virtual QString reschedule() const = 0;
    virtual QString todayShort() const = 0;
    virtual QString save() const = 0;
    virtual QString activitiesTitle() const = 0;
    // A suffix joined to a number by the caller. It takes no count, so it has to be an
    // abbreviation that reads the same after 1, 2 and 5.
    virtual QString daysShortSuffix() const = 0;

    // The title of a notification depends on the activity's type, and the activity's own title is
    // passed in. A new type needs an entry here beside its typeHabit and typeHabits counterparts.
    virtual QString notificationTitleHabit(const QString &title) const = 0;
    virtual QString notificationTitleTask(const QString &title) const = 0;
    virtual QString notificationTitleEvent(const QString &title) const = 0;
    // The text for zero minutes left, where "in 0 minutes" would read oddly.
    virtual QString notificationStartingNow() const = 0;
    virtual QString notificationStartsInMinutes(int minutes) const = 0;
    // There is no entry for hours with minutes: 120 minutes can be passed as 2, but 90 passed as 1
    // would lose half an hour and belongs in notificationStartsInMinutes(90).
    virtual QString notificationStartsInHours(int hours) const = 0;

    // Distinct from todayShort, which the compact page may need in a narrower place, and from
    // databaseToday; a change of wording has to visit all three.
    virtual QString today() const = 0;
    // Monday first.
    virtual QStringList weekdayShortNames() const = 0;
    virtual QString nothingPlanned() const = 0;
    virtual QString noActivitiesForDay() const = 0;
    // Two lines, split where the sentence breaks.
    virtual QString addFirstActivityHint() const = 0;
    virtual QString newActivity() const = 0;
    virtual QString nothingCompletedYet() const = 0;
    virtual QString remaining() const = 0;
    virtual QString fullStatistics() const = 0;
    // Plural names, for groups of activities; the singular ones, for a single activity's type, are
    // typeHabit, typeTask and typeEvent below.
    virtual QString typeHabits() const = 0;
    virtual QString typeTasks() const = 0;
    virtual QString typeEvents() const = 0;
    // Both arguments are ints, so swapping them compiles: doneOfTotal(3, 5) means three of five.
    virtual QString doneOfTotal(int done, int total) const = 0;
    // The activities screens: labels of the activity fields, the time prompt and the statistics.
    virtual QString priorityBasic() const = 0;
    // The second of four levels, which run from basic through medium and high to critical.
    virtual QString priorityMedium() const = 0;
    virtual QString priorityHigh() const = 0;
    virtual QString priorityCritical() const = 0;
    // Together with statusCompleted, declared near the top, these make up the four statuses.
    virtual QString statusNotStarted() const = 0;
    virtual QString statusInProgress() const = 0;
    virtual QString statusCancelled() const = 0;
    virtual QString typeHabit() const = 0;
    virtual QString typeTask() const = 0;
    virtual QString typeEvent() const = 0;
    virtual QString periodicityNone() const = 0;
    // The repeating choices start here; periodicityNone above is for an activity that does not
    // repeat. Weekdays and weekends are choices of their own, not custom patterns.
    virtual QString periodicityDaily() const = 0;
    virtual QString periodicityWeekdays() const = 0;
    virtual QString periodicityWeekends() const = 0;
    virtual QString periodicityWeekly() const = 0;
    virtual QString periodicityMonthly() const = 0;
    virtual QString periodicityYearly() const = 0;
    virtual QString periodicityCustom() const = 0;
    virtual QString changeTimeTitle() const = 0;
    virtual QString changeTimeScopePrompt() const = 0;
    virtual QString cancel() const = 0;
    // The two answers to changeTimeScopePrompt: change a single occurrence, or that one and those
    // after it. There is no answer here for the whole series with its past.
    virtual QString onlyThis() const = 0;
    virtual QString thisAndFollowing() const = 0;
    virtual QString statisticsTitle() const = 0;
    virtual QString statsSectionDay() const = 0;
    // The window's length is in the name and takes no argument, so a different number of days
    // needs a different text.
    virtual QString statsSectionLast7Days() const = 0;
    virtual QString statsSectionThisMonth() const = 0;
    virtual QString statsSectionThisYear() const = 0;
    virtual QString statsSectionStreaks() const = 0;
    // The current streak and the best one are separate numbers: when a streak breaks, the current
    // one starts over while the best one stays.
    virtual QString streakCurrent() const = 0;
    virtual QString streakBest() const = 0;
    // The desktop activities page: its modes, the day list, the year calendar and the templates.
    virtual QString modeList() const = 0;
    virtual QString modeDays() const = 0;
    virtual QString modeTimeline() const = 0;
    virtual QString modeCalendar() const = 0;
    virtual QString thisDay() const = 0;
    virtual QString noActivities() const = 0;
    virtual QString listColumnTitle() const = 0;
    virtual QString listColumnDuration() const = 0;
    virtual QString listColumnStatus() const = 0;
    virtual QString listColumnImportance() const = 0;
    // One of four separate entries for the knowledge base's name, with navKnowledgeBase,
    // knowledgeBaseTitle and settingsKnowledgeBase. Renaming it throughout the interface means
    // changing each of them.
    virtual QString knowledgeBase() const = 0;
    virtual QString listColumnRelated() const = 0;
    virtual QString setStartTime() const = 0;
    virtual QString setEndTime() const = 0;
    // The way back from setStartTime and setEndTime; one text serves both.
    virtual QString removeTime() const = 0;
    virtual QString knowledgeAddRemove() const = 0;
    virtual QString templates() const = 0;
    virtual QString templatesForActivities() const = 0;
    virtual QString filterHint() const = 0;
    // For a list without templates; a filter that matches none is a different situation, for which
    // this text would be wrong.
    virtual QString noTemplatesYet() const = 0;
    virtual QString renameTemplate() const = 0;
    virtual QString rename() const = 0;
    virtual QString duplicate() const = 0;
    virtual QString deleteAction() const = 0;
    // A fragment the caller puts after the name of a duplicated item, so spacing and brackets must
    // be agreed between the caller and the catalogues.
    virtual QString copySuffix() const = 0;
    virtual QString openOriginal() const = 0;
    // The activity form: its fields, pickers, recurrence editors, links and prompts.
    virtual QString activityFormDone() const = 0;
    virtual QString activityFormClear() const = 0;
    virtual QString activityFormAdd() const = 0;
    // Follows a number the caller writes, but takes no count, so the words are the same after 1
    // and 5. Where the form has to follow the number, take an entry with a count, as
    // knowledgeDetailsTagsSelected does.
    virtual QString activityFormSelectedSuffix() const = 0;
    virtual QString activityFormEnterTitle() const = 0;
    virtual QString activityFormEnterDescription() const = 0;
    // Neither of the two length messages takes the limit. A catalogue that names the number holds
    // it as fixed text, to be changed together with the check.
    virtual QString activityFormTitleTooLong() const = 0;
    virtual QString activityFormDescriptionTooLong() const = 0;
    // The reply to saving without a title, as opposed to activityFormEnterTitle, which invites the
    // user to type one.
    virtual QString activityFormPleaseEnterTitle() const = 0;
    virtual QString activityFormSavedAsTemplate() const = 0;
    // The form's section headers, in a group of their own; several share a word with a field
    // below, such as activityFormNotification, but are separate entries.
    virtual QString activityFormSectionMain() const = 0;
    virtual QString activityFormSectionWhen() const = 0;
    virtual QString activityFormSectionNotification() const = 0;
    virtual QString activityFormSectionRecurrence() const = 0;
    virtual QString activityFormSectionDetails() const = 0;
    virtual QString activityFormSectionAppearance() const = 0;
    virtual QString activityFormSectionLinks() const = 0;
    virtual QString activityFormSectionDisplay() const = 0;
    virtual QString activityFormSectionTemplates() const = 0;
    virtual QString activityFormSectionDangerZone() const = 0;
    virtual QString activityFormStart() const = 0;
    virtual QString activityFormEnd() const = 0;
    virtual QString activityFormDate() const = 0;
    virtual QString activityFormTime() const = 0;
    virtual QString activityFormStartDate() const = 0;
    virtual QString activityFormEndDate() const = 0;
    virtual QString activityFormStartTime() const = 0;
    virtual QString activityFormEndTime() const = 0;
    virtual QString activityFormType() const = 0;
    virtual QString activityFormStatus() const = 0;
    virtual QString activityFormPriority() const = 0;
    virtual QString activityFormRecurrence() const = 0;
    virtual QString activityFormRecurrencePickerTitle() const = 0;
    virtual QString activityFormNotification() const = 0;
    // No notification and one at the start time are different choices: the second is a reminder 0
    // minutes before, the first is no reminder at all. Code that treats 0 as "none" would mix them
    // up.
    virtual QString activityFormNoNotification() const = 0;
    virtual QString activityFormAtStartTime() const = 0;
    // Placeholders for the separate parts of a typed date and time. Each part has its own, because
    // the letters that stand for day, month and year differ by language.
    virtual QString activityFormDayHint() const = 0;
    virtual QString activityFormMonthHint() const = 0;
    virtual QString activityFormYearHint() const = 0;
    virtual QString activityFormHourHint() const = 0;
    virtual QString activityFormMinuteHint() const = 0;
    virtual QString activityFormEnterDate() const = 0;
    // Something was typed but is not a date, such as 31 February; activityFormEnterDate is for a
    // field left empty. The time has the same two messages.
    virtual QString activityFormInvalidDate() const = 0;
    virtual QString activityFormEnterTime() const = 0;
    virtual QString activityFormInvalidTime() const = 0;
    // From here to activityFormTimes come pieces that stand around a number field rather than
    // whole sentences, so their order on screen is the form's choice, not the catalogue's.
    virtual QString activityFormEvery() const = 0;
    virtual QString activityFormRepeat() const = 0;
    virtual QString activityFormTimes() const = 0;
    // The three ways a series can end: never, on a date, or after a number of times. The
    // activities table has the columns repeat_end_date and repeat_count for the last two.
    virtual QString activityFormIndefinitely() const = 0;
    virtual QString activityFormByDate() const = 0;
    virtual QString activityFormAfterCount() const = 0;
    virtual QString activityFormSelectDate() const = 0;
    virtual QString activityFormUntil() const = 0;
    // Units for the recurrence editor in days, weeks and months; there is no entry for years among
    // them, while the interval labels below do include one.
    virtual QString activityFormUnitDays() const = 0;
    virtual QString activityFormUnitWeeks() const = 0;
    virtual QString activityFormUnitMonths() const = 0;
    virtual QString activityFormDayOfMonth() const = 0;
    virtual QString activityFormWeekOfMonth() const = 0;
    virtual QString activityFormLastDay() const = 0;
    // The last week has its own text because it is not a fixed ordinal: a weekday falls four or
    // five times in a month, and activityFormWeekOrdinal covers 1 to 4.
    virtual QString activityFormLastWeek() const = 0;
    virtual QString activityFormIntervalDays() const = 0;
    virtual QString activityFormIntervalWeeks() const = 0;
    virtual QString activityFormIntervalMonths() const = 0;
    virtual QString activityFormIntervalYears() const = 0;
    // Fixed labels for two common choices, 60 and 1440 minutes before; other lengths go through
    // the entries with numbers, such as activityFormMinutesBefore.
    virtual QString activityFormOneHourBefore() const = 0;
    virtual QString activityFormOneDayBefore() const = 0;
    virtual QString activityFormColor() const = 0;
    virtual QString activityFormIcon() const = 0;
    virtual QString activityFormChooseIcon() const = 0;
    virtual QString activityFormIconSelected() const = 0;
    virtual QString activityFormChoose() const = 0;
    virtual QString activityFormIconChosen() const = 0;
    virtual QString activityFormTags() const = 0;
    virtual QString activityFormEntries() const = 0;
    virtual QString activityFormKnowledgeEntries() const = 0;
    virtual QString activityFormLinkedActivities() const = 0;
    virtual QString activityFormKnowledgeSearchHint() const = 0;
    // The link pickers tell two empty lists apart: this text is for a search without a match,
    // activityFormKnowledgeEmpty for when there is nothing to link. The activity picker below has
    // the same pair.
    virtual QString activityFormKnowledgeNoMatch() const = 0;
    virtual QString activityFormKnowledgeEmpty() const = 0;
    virtual QString activityFormActivitySearchHint() const = 0;
    virtual QString activityFormActivityNoMatch() const = 0;
    virtual QString activityFormActivityEmpty() const = 0;
    virtual QString activityFormLinkType() const = 0;
    // The three kinds of link, simple, child and parent, each have a name, an action and a
    // subtitle, in that order. A new kind needs all three.
    virtual QString activityFormSimpleLink() const = 0;
    virtual QString activityFormSimpleAction() const = 0;
    virtual QString activityFormSimpleSubtitle() const = 0;
    virtual QString activityFormChildLink() const = 0;
    virtual QString activityFormChildAction() const = 0;
    virtual QString activityFormChildSubtitle() const = 0;
    virtual QString activityFormParentLink() const = 0;
    virtual QString activityFormParentAction() const = 0;
    virtual QString activityFormParentSubtitle() const = 0;
    // Shown when a link would make an activity its own ancestor: if A is the parent of B, then
    // making B the parent of A closes a loop.
    virtual QString activityFormLoopRefused() const = 0;
    // This entry and the two after it name places an activity can appear in; the activities table
    // has a flag for each, show_on_timeline, show_in_list and show_in_categories.
    virtual QString activityFormTimeline() const = 0;
    virtual QString activityFormList() const = 0;
    virtual QString activityFormCategories() const = 0;
    virtual QString activityFormActivity() const = 0;
    virtual QString activityFormSaveAsTemplate() const = 0;
    virtual QString activityFormDeleteActivity() const = 0;
    virtual QString applyChangeTitle() const = 0;
    virtual QString applyChangePrompt() const = 0;
    // A recurring activity is deleted with a question about how much of the series to remove, so
    // it has its own title and prompt, apart from deleteActivityTitle and deleteActivityPrompt for
    // a single one.
    virtual QString deleteRecurringTitle() const = 0;
    virtual QString deleteRecurringPrompt() const = 0;
    virtual QString deleteActivityTitle() const = 0;
    virtual QString deleteActivityPrompt() const = 0;
    // The ordinal of a week of the month, 1 to 4.
    virtual QString activityFormWeekOrdinal(int week) const = 0;
    virtual QString activityFormMinutesBefore(int minutes) const = 0;
    // For whole hours, such as 120 minutes passed as 2. A reminder 90 minutes before goes through
    // activityFormHoursMinutesBefore(1, 30), and one of 45 through activityFormMinutesBefore(45).
    virtual QString activityFormHoursBefore(int hours) const = 0;
    virtual QString activityFormHoursMinutesBefore(int hours, int minutes) const = 0;
    // The choice of a link's kind, naming the activity linked.
    virtual QString activityFormLinkTypePrompt(const QString &title) const = 0;
    virtual QString activityFormLinkTypeWith(const QString &title) const = 0;
    // The search: its hint, and what it says with nothing to show, by what it searches.
    virtual QString searchActivitiesHint() const = 0;
    virtual QString searchKnowledgeHint() const = 0;
    virtual QString searchTagsHint() const = 0;
    // Each of the three things searched has two texts, paired by place: searchNoActivities with
    // searchNothingInActivities, searchNoEntries with searchNothingInKnowledge, and searchNoTags
    // with searchNoTagsFound. Something new to search needs both, and a hint above.
    virtual QString searchNoActivities() const = 0;
    virtual QString searchNoEntries() const = 0;
    virtual QString searchNoTags() const = 0;
    virtual QString searchNothingInActivities() const = 0;
    virtual QString searchNothingInKnowledge() const = 0;
    virtual QString searchNoTagsFound() const = 0;
    virtual QString searchTryAnotherQuery() const = 0;
    // Database blocks: their views, menus and dialogs, and the names new columns and groups take.
    virtual QString databaseTitleHint() const = 0;
    // Separate from untitled(), which names a page without a title, so the two may differ in
    // gender or wording.
    virtual QString databaseUntitled() const = 0;
    virtual QString databaseEnterTitle() const = 0;
    virtual QString databasePropertyMark() const = 0;
    // The label for rows that have no status, and below it for those without a date, so that they
    // can still be shown under a heading.
    virtual QString databaseNoStatus() const = 0;
    virtual QString databaseNoDate() const = 0;
    virtual QString databaseNewPage() const = 0;
    virtual QString databaseNewRow() const = 0;
    virtual QString databaseAddCard() const = 0;
    virtual QString databaseAddGroup() const = 0;
    virtual QString databaseGroupNameHint() const = 0;
    virtual QString databaseOpenAsPage() const = 0;
    virtual QString databaseAddProperty() const = 0;
    virtual QString databasePleaseEnterTitle() const = 0;
    // The names of the four views. Each also has a command in the "/" menu, so a new view needs a
    // name here and a title with a subtitle there.
    virtual QString databaseViewTable() const = 0;
    virtual QString databaseViewTimeline() const = 0;
    virtual QString databaseViewGallery() const = 0;
    virtual QString databaseViewBoard() const = 0;
    // The six property types by name; a new type needs an entry here before a menu can offer it.
    virtual QString databaseTypeText() const = 0;
    virtual QString databaseTypeNumber() const = 0;
    virtual QString databaseTypeSelect() const = 0;
    virtual QString databaseTypeMultiSelect() const = 0;
    virtual QString databaseTypeDate() const = 0;
    virtual QString databaseTypeCheckbox() const = 0;
    virtual QString databaseDeleteProperty() const = 0;
    virtual QString databaseDeleteRow() const = 0;
    virtual QString databaseAddPropertyHeader() const = 0;
    virtual QString databaseDeleteView() const = 0;
    virtual QString databaseDuplicateView() const = 0;
    virtual QString databaseOpenPagesAs() const = 0;
    // The two answers to databaseOpenPagesAs: the whole page or a window over the database.
    virtual QString databaseFullPage() const = 0;
    virtual QString databasePopup() const = 0;
    virtual QString databaseShowProperties() const = 0;
    virtual QString databaseShowCardContent() const = 0;
    virtual QString databaseToday() const = 0;
    virtual QString databaseClearDate() const = 0;
    virtual QString databasePropertyName() const = 0;
    virtual QString databaseTypeHeading() const = 0;
    virtual QString databaseOptionsHeading() const = 0;
    // One field both searches the options and adds a new one; databaseCreateOption, at the end, is
    // the text that offers to add what was typed.
    virtual QString databaseSearchOrAddOption() const = 0;
    // Separate from linkPickerDone, knowledgeDetailsDone and activityFormDone, so changing the
    // button's word everywhere means changing those too. databaseDefaultDone below names a status,
    // not a button.
    virtual QString databaseDone() const = 0;
    virtual QString databaseLayoutHeading() const = 0;
    virtual QString databaseViewName() const = 0;
    virtual QString databaseAddView() const = 0;
    virtual QString databaseDefaultProperty() const = 0;
    // The title column of a database made from the "/" menu.
    virtual QString databaseDefaultNameColumn() const = 0;
    virtual QString databaseDefaultDate() const = 0;
    virtual QString databaseDefaultStatus() const = 0;
    // The three statuses a new database starts with. They come from the catalogue in use when the
    // database is made, so code must not recognise a status by comparing it with these words:
    // another language gives other ones.
    virtual QString databaseDefaultToDo() const = 0;
    virtual QString databaseDefaultInProgress() const = 0;
    virtual QString databaseDefaultDone() const = 0;
    virtual QString databaseDefaultNewGroup() const = 0;
    // Takes the typed text so that the language can quote it in its own way and place it where the
    // sentence needs it.
    virtual QString databaseCreateOption(const QString &query) const = 0;
};

// The catalogue of a locale such as "ru_RU" or "en": chosen by the language code alone.
// Empty for a language that has no catalogue.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(QStringView locale);

// Whether a catalogue exists for the locale's language.
bool isSupportedLocale(QStringView locale);
