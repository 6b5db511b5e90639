#pragma once

#include "core/utils/enum_names.h"

// Page content stores these by name; the order of each is part of the format (marks sort by it).

enum class EditorMode { document, canvas };
enum class TextBlockType {
    paragraph,
    heading1,
    heading2,
    heading3,
    bulletList,
    numberedList,
    checkbox,
    quote
};
enum class CalloutVariant { info, warning, success, error };
enum class TextMarkType { bold, italic, strikethrough, underline, code, link };
enum class DbPropertyType { text, number, select, multiSelect, date, checkbox };
enum class DbViewType { table, timeline, gallery, board };
enum class DbPageOpenMode { fullPage, popup };

template <>
struct EnumNames<EditorMode> {
    static constexpr std::string_view typeName = "EditorMode";
    static constexpr std::array<std::string_view, 2> names{"document", "canvas"};
};
template <>
struct EnumNames<TextBlockType> {
    static constexpr std::string_view typeName = "TextBlockType";
    static constexpr std::array<std::string_view, 8> names{
        "paragraph", "heading1", "heading2", "heading3", "bulletList", "numberedList", "checkbox", "quote"};
};
template <>
struct EnumNames<CalloutVariant> {
    static constexpr std::string_view typeName = "CalloutVariant";
    static constexpr std::array<std::string_view, 4> names{"info", "warning", "success", "error"};
};
template <>
struct EnumNames<TextMarkType> {
    static constexpr std::string_view typeName = "TextMarkType";
    static constexpr std::array<std::string_view, 6> names{"bold",      "italic", "strikethrough",
                                                           "underline", "code",   "link"};
};
template <>
struct EnumNames<DbPropertyType> {
    static constexpr std::string_view typeName = "DbPropertyType";
    static constexpr std::array<std::string_view, 6> names{"text",        "number", "select",
                                                           "multiSelect", "date",   "checkbox"};
};
template <>
struct EnumNames<DbViewType> {
    static constexpr std::string_view typeName = "DbViewType";
    static constexpr std::array<std::string_view, 4> names{"table", "timeline", "gallery", "board"};
};
template <>
struct EnumNames<DbPageOpenMode> {
    static constexpr std::string_view typeName = "DbPageOpenMode";
    static constexpr std::array<std::string_view, 2> names{"fullPage", "popup"};
};

inline bool isHeading(TextBlockType type) {
    return type == TextBlockType::heading1 || type == TextBlockType::heading2 ||
           type == TextBlockType::heading3;
}
