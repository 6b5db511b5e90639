#pragma once

class BlockRowViewFactory;
class FileDialogs;

// The editor's views for tables, pictures, callouts, code and blocks of unknown kinds: each is a
// live widget over its row while the row is near the viewport, painted by the widget itself.
namespace EditorBlockRowViews {
// `dialogs` picks pictures; without it the image placeholder does nothing.
void registerInto(BlockRowViewFactory &factory, FileDialogs *dialogs);
} // namespace EditorBlockRowViews
