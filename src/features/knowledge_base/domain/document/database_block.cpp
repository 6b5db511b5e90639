/*
 * Builds, edits and serialises a database held inside a document: typed columns, rows of values
 * keyed by column id, and the views that show them. Edits don't change an object in place; the
 * copy methods pass the old id and the merged fields back through the constructor, so identity
 * survives and the constructor's rules apply again. Writing runs top down, with the block
 * appending its views, columns and rows to one shared output string. Values refer to columns, and
 * the active view to a view, by id alone.
 */
#include "features/knowledge_base/domain/document/database_block.h"

// Works for any item type with an appendJson(std::string &) member. The comma goes before each
// item except the first, so an empty list gives [] and three items give [a,b,c].
template <typename T>
static void appendList(std::string &out, const QList<T> &items) {
    out += '[';
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        items[i].appendJson(out);
    }
    out += ']';
}

// A missing or null id gets a fresh one. An empty but non-null string is not null, so it is kept
// as the id.
DbColumn::DbColumn(QString name, DbColumnOptions options)
    : m_id(options.id && !options.id->isNull() ? *options.id : newBlockId()), m_name(std::move(name)),
      m_type(options.type), m_width(options.width), m_options(std::move(options.options)) {}

// Passing the current id keeps row values, which are keyed by column id, attached to the copied
// column. An unset change keeps the old field, while a set but empty options list clears the
// options.
DbColumn DbColumn::copyWith(const Changes &changes) const {
    return DbColumn(changes.name.value_or(m_name), {.id = m_id,
                                                    .type = changes.type.value_or(m_type),
                                                    .width = changes.width.value_or(m_width),
                                                    .options = changes.options.value_or(m_options)});
}

// Returns a copy of the first match, or nothing when the id is unset or belongs to none of this
// column's options.
std::optional<DbOption> DbColumn::optionById(const std::optional<QString> &optionId) const {
    if (!optionId) return std::nullopt;
    for (const auto &option : m_options) {
        if (option.id() == *optionId) return option;
    }
    return std::nullopt;
}

void DbColumn::appendJson(std::string &out) const {
    out += "{\"id\":";
    json_text::appendString(out, m_id);
    json_text::appendKey(out, "name");
    json_text::appendString(out, m_name);
    json_text::appendKey(out, "type");
    json_text::appendString(out, enumName(m_type));
    json_text::appendKey(out, "width");
    json_text::appendReal(out, m_width);
    // Columns without options leave the member out altogether instead of writing an empty list.
    if (!m_options.isEmpty()) {
        json_text::appendKey(out, "options");
        appendList(out, m_options);
    }
    out += '}';
}

// The data sits behind a pointer to const, so it is fixed once built; a change needs a new DbRow
// with its own Data.
DbRow::DbRow(const std::optional<QString> &id, std::optional<QString> pageId, QString cachedTitle,
             Json values)
    : m_data(std::make_shared<const Data>(Data{.id = id && !id->isNull() ? *id : newBlockId(),
                                               .pageId = std::move(pageId),
                                               .cachedTitle = std::move(cachedTitle),
                                               .values = std::move(values)})) {}

DbRow DbRow::copyWith(const Changes &changes) const {
    // An unset pageId means "keep the old one", so this method can replace a page link but cannot
    // remove it.
    return DbRow(m_data->id, changes.pageId ? changes.pageId : m_data->pageId,
                 changes.cachedTitle.value_or(m_data->cachedTitle), changes.values.value_or(m_data->values));
}

// Unset and an empty array both mean "no value" and remove the key, so a cleared multi-value cell
// leaves nothing behind. Other values, an empty string included, are stored under the column's id
// in UTF-8. This row's own values stay as they were, since the edit is made on a copy.
DbRow DbRow::withValue(const QString &columnId, const std::optional<Json> &value) const {
    Json values = m_data->values;
    const std::string key = json_text::toUtf8(columnId);
    if (!value || (value->is_array() && value->empty())) {
        values.erase(key);
    } else {
        values[key] = *value;
    }
    return DbRow(m_data->id, m_data->pageId, m_data->cachedTitle, std::move(values));
}

void DbRow::appendJson(std::string &out) const {
    out += "{\"id\":";
    json_text::appendString(out, id());
    // pageId and values are written only when there is something to write; id and cachedTitle are
    // always present.
    if (pageId()) {
        json_text::appendKey(out, "pageId");
        json_text::appendString(out, *pageId());
    }
    json_text::appendKey(out, "cachedTitle");
    json_text::appendString(out, cachedTitle());
    if (!values().empty()) {
        json_text::appendKey(out, "values");
        json_text::append(out, values());
    }
    out += '}';
}

DatabaseBlock::DatabaseBlock(QString activeViewId, QList<DbColumn> columns, QList<DbView> views,
                             DatabaseBlockOptions options)
    : EditorBlock(options.id), m_title(std::move(options.title)), m_pageOpenMode(options.pageOpenMode),
      m_showPropertiesInPage(options.showPropertiesInPage), m_views(std::move(views)),
      m_activeViewId(std::move(activeViewId)), m_columns(std::move(columns)),
      m_rows(std::move(options.rows)) {
    // Keeps at least one view in every block, which activeView() needs for its fallback to
    // first(). The added view has its own id, so the given activeViewId need not match it.
    if (m_views.isEmpty()) m_views.append(DbView(DbViewType::table));
}

std::shared_ptr<const DatabaseBlock> DatabaseBlock::create(QString activeViewId, QList<DbColumn> columns,
                                                           QList<DbView> views,
                                                           DatabaseBlockOptions options) {
    return std::make_shared<const DatabaseBlock>(std::move(activeViewId), std::move(columns),
                                                 std::move(views), std::move(options));
}

// Starts with one column 240 wide and a single view. A timeline preset adds a date column and a
// board preset a select column, the types that firstDateColumn() and firstSelectColumn() look for;
// other presets add nothing.
std::shared_ptr<const DatabaseBlock> DatabaseBlock::empty(const QString &firstColumnName,
                                                          const DatabasePresetOptions &preset) {
    DbView view(preset.view);
    QList<DbColumn> columns{DbColumn(firstColumnName, {.width = 240.0})};
    if (preset.view == DbViewType::timeline) {
        columns.append(DbColumn(preset.dateColumnName, {.type = DbPropertyType::date}));
    } else if (preset.view == DbViewType::board) {
        QList<DbOption> options;
        // The label's position is passed as the option's number: three labels get 0, 1 and 2.
        for (qsizetype i = 0; i < preset.boardOptionLabels.size(); ++i)
            options.append(DbOption(preset.boardOptionLabels[i], std::nullopt, int(i)));
        columns.append(DbColumn(preset.statusColumnName,
                                {.type = DbPropertyType::select, .width = 180.0, .options = options}));
    }
    // The id must be read before the view is moved into the list below, or it would come from a
    // moved-from object.
    const QString activeViewId = view.id();
    return create(activeViewId, std::move(columns), {std::move(view)});
}

// An active id that matches no view, for example after that view was removed, falls back to the
// first one. The reference points into this block's own list, so it must not outlive the block.
const DbView &DatabaseBlock::activeView() const {
    for (const auto &view : m_views) {
        if (view.id() == m_activeViewId) return view;
    }
    return m_views.first();
}

// "First" follows the order of the column list, so reordering columns can change the result.
std::optional<DbColumn> DatabaseBlock::firstDateColumn() const {
    for (const auto &column : m_columns) {
        if (column.type() == DbPropertyType::date) return column;
    }
    return std::nullopt;
}

std::optional<DbColumn> DatabaseBlock::firstSelectColumn() const {
    for (const auto &column : m_columns) {
        if (column.type() == DbPropertyType::select) return column;
    }
    return std::nullopt;
}

// Replacing the views leaves the active id alone unless that is changed too. An empty views list
// does not give a block without views: the constructor puts a new table view in.
std::shared_ptr<const DatabaseBlock> DatabaseBlock::copyWith(const Changes &changes) const {
    return create(changes.activeViewId.value_or(m_activeViewId), changes.columns.value_or(m_columns),
                  changes.views.value_or(m_views),
                  {.id = id(),
                   .title = changes.title.value_or(m_title),
                   .pageOpenMode = changes.pageOpenMode.value_or(m_pageOpenMode),
                   .showPropertiesInPage = changes.showPropertiesInPage.value_or(m_showPropertiesInPage),
                   .rows = changes.rows.value_or(m_rows)});
}

void DatabaseBlock::appendJson(std::string &out) const {
    out += "{\"type\":\"database\",\"id\":";
    json_text::appendString(out, id());
    json_text::appendKey(out, "title");
    json_text::appendString(out, m_title);
    // The full-page mode and shown properties are left out when writing, so a reader has to take
    // an absent member as exactly those settings.
    if (m_pageOpenMode != DbPageOpenMode::fullPage) {
        json_text::appendKey(out, "pageOpenMode");
        json_text::appendString(out, enumName(m_pageOpenMode));
    }
    if (!m_showPropertiesInPage) out += ",\"showPropertiesInPage\":false";
    json_text::appendKey(out, "views");
    appendList(out, m_views);
    json_text::appendKey(out, "activeView");
    // Writes the stored id, not that of the view activeView() resolves to, so an id matching no
    // view is written unchanged.
    json_text::appendString(out, m_activeViewId);
    json_text::appendKey(out, "columns");
    appendList(out, m_columns);
    json_text::appendKey(out, "rows");
    appendList(out, m_rows);
    out += '}';
}
