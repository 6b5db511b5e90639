#pragma once

#include <QString>

#include <functional>

class PlaceholderPage;
class QWidget;

// The screens of later work, each as a placeholder with its name; the shell opens them exactly
// where the finished screens will open.
namespace PlaceholderScreens {

PlaceholderPage *page(const QString &name);

} // namespace PlaceholderScreens
