#pragma once

#include "features/knowledge_base/domain/document/json_text.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Page content comes from peers and backups, so blocks are not expanded past these bounds: such a
// block is kept as its original text instead, and nothing deeper is ever built or walked.
inline constexpr int kMaxBlockDepth = 64;                        // the block object itself is level 1
inline constexpr size_t kMaxBlockStringBytes = 16 * 1024 * 1024; // embedded image data
// Outside blocks the document has only a few fixed levels; anything deeper is not page content.
inline constexpr int kMaxOutsideBlockDepth = 64;

// A block kept as text: its exact bytes from the content (shared with the block made from it),
// and its "id" when it has a text one.
struct RawBlockSlice {
    std::shared_ptr<const std::string> text;
    std::optional<std::string> id;
};

struct ContentJson {
    // Blocks kept as text stand in the tree as binary values (which JSON text never produces);
    // the subtype is the index into `rawBlocks`.
    Json root;
    std::vector<RawBlockSlice> rawBlocks;
};

enum class ContentJsonError {
    syntax,  // not valid JSON: the caller falls back to the plain-text reader
    tooDeep, // valid, but nests too deep outside any block
};

// Parses content JSON without recursion. Blocks are the elements of the root's "blocks" and the
// "block" objects of the root's canvas nodes; with `rootIsBlock` the root itself is one.
std::expected<ContentJson, ContentJsonError> parseContentJson(std::string_view text,
                                                              bool rootIsBlock = false);
