#pragma once

#include <QString>

#include <functional>

class PlaceholderPage;
class QWidget;

// The screens of later work, each as a placeholder with its name; the shell opens them exactly
// where the finished screens will open.
namespace PlaceholderScreens {

PlaceholderPage *tagsPage();
PlaceholderPage *page(const QString &name);

// The tag editor and the search overlay.
void showTagEditor(QWidget *context);
// `searchContext` is "activities", "knowledge" or "tags": where the search starts.
void showSearchOverlay(QWidget *context, const QString &searchContext);

} // namespace PlaceholderScreens
