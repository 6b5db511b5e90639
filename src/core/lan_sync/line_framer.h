#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Cuts a byte stream into newline-ended lines. Every byte is searched once, and a line that is
// still arriving is kept as slices of the reads that carry it: a snapshot of many megabytes
// costs one search while it arrives and is copied only by whoever finally decodes it.
class LineFramer {
public:
    // Reads shorter than this are copied into one buffer rather than kept whole, so that a peer
    // trickling single bytes cannot make each byte cost a buffer of its own.
    static constexpr qsizetype kShareThreshold = 4 * 1024;

    // One line without its line feed.
    class Line {
    public:
        qsizetype size() const { return m_size; }
        // The slices in order; together they are the line.
        template <typename Visit>
        void forEachPiece(Visit &&visit) const {
            for (const Piece &piece : m_pieces)
                visit(QByteArrayView(piece.bytes).sliced(piece.offset, piece.length));
        }
        QByteArray joined() const;

    private:
        friend class LineFramer;
        struct Piece {
            QByteArray bytes;
            qsizetype offset = 0;
            qsizetype length = 0;
            bool owned = false;
        };
        void add(const QByteArray &read, qsizetype offset, qsizetype length);

        std::vector<Piece> m_pieces;
        qsizetype m_size = 0;
    };

    // Takes one read and appends the lines it completes to `lines`, in order.
    void append(const QByteArray &read, std::vector<Line> &lines);
    // Bytes of the line still waiting for its line feed.
    qsizetype unfinishedSize() const { return m_unfinished.size(); }
    // Forgets the bytes of the line still waiting for its line feed.
    void dropUnfinished() { m_unfinished = Line(); }

private:
    Line m_unfinished;
};
