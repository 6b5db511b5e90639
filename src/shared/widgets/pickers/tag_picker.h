#pragma once

#include "core/tags/domain/entities/tag.h"
#include "shared/widgets/pickers/link_picker.h"

class TagsBloc;

namespace TagPicker {

// The outlined price tag: the icon of a tag without one of its own, and of an empty picker.
inline constexpr AppIcon kSellOutlined = AppIcon::outlined(0xF05B);

// One entry per tag, in order: its icon by name or the price tag, its colour as 32-bit ARGB.
QList<LinkPicker::Entry> entriesFor(const QList<Tag> &tags);

// Takes the keyboard from whatever has it, then picks among the tags the state holder has,
// whatever its status. `done` gets the chosen ids however the picker closes.
void showTagPicker(QWidget *context, const TagsBloc &tagsBloc, QSet<QString> selectedIds,
                   std::function<void(QSet<QString>)> done);

} // namespace TagPicker
