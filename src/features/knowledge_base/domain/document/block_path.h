#pragma once

#include <QList>
#include <QString>

#include <functional>

// One step down the block tree: which child list of the current block, and where in it.
struct BlockStep {
    int childList = 0;
    int index = 0;

    BlockStep copyWith(int newIndex) const { return {childList, newIndex}; }
    QString toString() const;
    bool operator==(const BlockStep &) const = default;
};

// The address of a block anywhere in a document: its top-level position, then steps downwards.
class BlockPath {
public:
    BlockPath() = default;
    explicit BlockPath(int rootIndex, QList<BlockStep> descents = {})
        : m_rootIndex(rootIndex), m_descents(std::move(descents)) {}

    int rootIndex() const { return m_rootIndex; }
    const QList<BlockStep> &descents() const { return m_descents; }

    bool isTopLevel() const { return m_descents.isEmpty(); }
    // The block's position in its own list.
    int leafIndex() const { return m_descents.isEmpty() ? m_rootIndex : m_descents.last().index; }
    BlockPath withLeafIndex(int index) const;
    BlockPath copyWith(std::optional<int> rootIndex,
                       std::optional<QList<BlockStep>> descents = std::nullopt) const {
        return BlockPath(rootIndex.value_or(m_rootIndex), descents.value_or(m_descents));
    }
    // Whether both paths address blocks of one list.
    bool sharesParentList(const BlockPath &other) const;
    // Whether this path lies below the block at `ancestor`, in one of its child lists at any depth.
    bool isWithin(const BlockPath &ancestor) const;

    QString toString() const;
    bool operator==(const BlockPath &) const = default;

private:
    int m_rootIndex = 0;
    QList<BlockStep> m_descents;
};

size_t qHash(const BlockStep &step, size_t seed = 0);
size_t qHash(const BlockPath &path, size_t seed = 0);

template <>
struct std::hash<BlockPath> {
    size_t operator()(const BlockPath &path) const { return qHash(path); }
};
