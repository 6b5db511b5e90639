#include "shared/utils/logger.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = Logger::installSink([this](const QString &line) { m_lines.append(line); });
    }
    void TearDown() override { Logger::installSink(std::move(m_previous)); }

    QStringList m_lines;

private:
    Logger::Sink m_previous;
};

} // namespace

TEST_F(LoggerTest, WarningWithoutErrorWritesOneLine) {
    Logger("Bootstrap").warning(u"Settings not loaded");
    EXPECT_EQ(m_lines,
              QStringList{QString::fromUtf8("\xE2\x9A\xA0\xEF\xB8\x8F [Bootstrap] Settings not loaded")});
}

TEST_F(LoggerTest, WarningWithErrorAddsTheErrorLine) {
    Logger("LanSync.Tcp").warning(u"Peer dropped", QStringLiteral("connection reset"));
    EXPECT_EQ(m_lines, (QStringList{QString::fromUtf8("\xE2\x9A\xA0\xEF\xB8\x8F [LanSync.Tcp] Peer dropped"),
                                    QStringLiteral("Error: connection reset")}));
}

TEST_F(LoggerTest, ErrorWritesItsLinesInOrder) {
    const Logger logger("BackupService");
    logger.error(u"Export failed", QStringLiteral("disk full"), QStringLiteral("#0 export()"));
    logger.error(u"Import failed", std::nullopt, QStringLiteral("#0 import()"));
    logger.error(u"Nothing to add");
    EXPECT_EQ(m_lines,
              (QStringList{QString::fromUtf8("\xE2\x9D\x8C [BackupService] Export failed"),
                           QStringLiteral("Error: disk full"), QStringLiteral("StackTrace: #0 export()"),
                           QString::fromUtf8("\xE2\x9D\x8C [BackupService] Import failed"),
                           QStringLiteral("StackTrace: #0 import()"),
                           QString::fromUtf8("\xE2\x9D\x8C [BackupService] Nothing to add")}));
}

TEST_F(LoggerTest, AnEmptyErrorTextIsStillAnError) {
    Logger("SyncCoordinator").warning(u"Push failed", QString());
    ASSERT_EQ(m_lines.size(), 2);
    EXPECT_EQ(m_lines[1], QStringLiteral("Error: "));
}
