#pragma once

#include "app/shell/tabs/app_tab.h"
#include "app/shell/tabs/tab_title_scope.h"

#include <QVariant>

#include <functional>

class PageNavigator;
class ScaledPageSwitcher;
class TabsCubit;

// The pages one desktop tab can open by route name, and the root page with its destinations.
struct TabPages {
    // The three destination pages, built once per tab.
    std::function<QWidget *(TabDestination destination, const AppTab &tab)> destination;
    // "/tab/knowledge-editor", "/tab/tag-detail", "/tab/settings"; none for any other name.
    std::function<QWidget *(const QString &name, const QVariant &arguments)> named;
};

// One tab's own navigator. It follows its pages: how many lie over the root, and which of them
// are to be reopened at the next start.
class DesktopTabNavigator : public TabTitleScope {
    Q_OBJECT
public:
    static constexpr char kKnowledgeEditor[] = "knowledgeEditor";
    static constexpr char kTagDetail[] = "tagDetail";

    DesktopTabNavigator(const AppTab &tab, TabsCubit &tabs, const TabPages &pages,
                        std::function<void()> onChange, QWidget *parent = nullptr);

    PageNavigator *navigator() const { return m_navigator; }
    // Pushes a page by tab route name; false when the name has no route.
    bool pushNamed(const QString &name, const QVariant &arguments = {});

    // The record of a pushed page, when it is one to reopen.
    static std::optional<OpenRecord> recordOf(const QString &name, const QVariant &arguments);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AppTab m_tab;
    const TabPages &m_pages;
    PageNavigator *m_navigator;
};

// The tab's root: its three destination pages, all kept built, showing the tab's destination
// and scaling the newly shown one in.
class TabRootPage : public QWidget {
    Q_OBJECT
public:
    TabRootPage(const AppTab &tab, TabsCubit &tabs, const TabPages &pages, QWidget *parent = nullptr);

    TabDestination shown() const { return m_shown; }
    QWidget *page(TabDestination destination) const { return m_pages.value(int(destination)); }
    ScaledPageSwitcher *switcher() const { return m_switcher; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow();

    AppTab m_tab;
    TabsCubit &m_tabs;
    ScaledPageSwitcher *m_switcher;
    QList<QWidget *> m_pages;
    TabDestination m_shown;
};
