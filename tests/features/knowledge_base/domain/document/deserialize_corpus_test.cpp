#include "features/knowledge_base/domain/document/deserialize_fuzz_check.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Replays the deserialize fuzzer's corpus: valid, legacy and broken documents, and every input
// that once found a fault.
TEST(DeserializeCorpusTest, EveryInputReadsSafelyAndRoundTrips) {
    const QDir corpus(
        QStringLiteral(QT_TESTCASE_SOURCEDIR "/features/knowledge_base/domain/document/deserialize_corpus"));
    const QStringList names = corpus.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();
    for (const auto &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(checkDeserialize(file.readAll()), std::string());
    }
}

} // namespace
