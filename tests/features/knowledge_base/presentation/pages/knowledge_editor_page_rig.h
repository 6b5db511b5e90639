#pragma once

// What the store-backed editor page tests share: the program's own locator over a real database,
// the knowledge list watched as the knowledge base watches it, and a navigator of a desktop
// window's size that pages are pushed onto. A test stores its pages, then `watchAndShow`.

#include "app/app_test_support.h"
#include "core/database/daos/knowledge_dao.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "shared/animations/page_navigator.h"

#include <gtest/gtest.h>

#include <variant>

class KnowledgeEditorPageRig : public ::testing::Test {
protected:
    AppDatabase &database() { return app.locator.get<AppDatabase>(); }
    KnowledgeBloc &bloc() { return app.locator.get<KnowledgeBloc>(); }

    // Watches the list until it has loaded what is stored, and shows the navigator.
    bool watchAndShow() {
        bloc().add(WatchKnowledgeItemsEvent{});
        if (!database_test::pumpUntil(
                [&] { return std::holds_alternative<KnowledgeLoaded>(bloc().state()); }))
            return false;
        navigator.resize(1000, 700);
        navigator.setAttribute(Qt::WA_DontShowOnScreen);
        navigator.setRoot(new QWidget);
        navigator.show();
        return true;
    }

    KnowledgeItemModel storedRow(const QString &id) {
        const auto row = AppFixture::run(database().knowledgeDao().getById(id));
        EXPECT_TRUE(row && *row);
        return row && *row ? **row : KnowledgeItemModel{};
    }

    // SQL run on the program's own connection, as nothing the program does would.
    DbResult<void> execute(const QByteArray &sql) { return AppFixture::run(runSql(database(), sql)); }
    static QCoro::Task<DbResult<void>> runSql(AppDatabase &database, QByteArray sql) {
        auto job = [sql](DbSession &session) { return session.sql().execute(sql); };
        auto call = database.run(std::move(job));
        co_return co_await call;
    }

    AppFixture app;
    PageNavigator navigator;
};
