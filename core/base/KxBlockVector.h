// A sequence kept in blocks of a few thousand elements, so that inserting or
// erasing in the middle moves one block and a table of block starts instead
// of the whole sequence: a list of 100,000 rows that grows one row at a time
// at random places stays linear in its rows. Reading by place is a binary
// search over the block starts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T>
class CKxBlockVector
{
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    void clear()
    {
        m_blocks.clear();
        m_starts.clear();
        m_size = 0;
    }

    const T& operator[](size_t pos) const
    {
        const size_t b = BlockOf(pos);
        return m_blocks[b][pos - m_starts[b]];
    }
    T& operator[](size_t pos)
    {
        const size_t b = BlockOf(pos);
        return m_blocks[b][pos - m_starts[b]];
    }
    const T& at(size_t pos) const
    {
        if (pos >= m_size)
            throw std::out_of_range("CKxBlockVector::at");
        return (*this)[pos];
    }

    void push_back(T value)
    {
        if (m_blocks.empty() || m_blocks.back().size() >= kBlock)
        {
            m_starts.push_back(m_size);
            m_blocks.emplace_back();
            m_blocks.back().reserve(kBlock);
        }
        m_blocks.back().push_back(std::move(value));
        ++m_size;
    }

    // Puts value before the element at pos (at the end for pos == size()).
    void insert(size_t pos, T value)
    {
        if (pos >= m_size)
        {
            push_back(std::move(value));
            return;
        }
        const size_t b = BlockOf(pos);
        std::vector<T>& block = m_blocks[b];
        block.insert(block.begin() + static_cast<std::ptrdiff_t>(pos - m_starts[b]), std::move(value));
        ++m_size;
        for (size_t i = b + 1; i < m_starts.size(); ++i)
            ++m_starts[i];
        if (block.size() >= 2 * kBlock)
            Split(b);
    }

    void erase(size_t pos)
    {
        const size_t b = BlockOf(pos);
        std::vector<T>& block = m_blocks[b];
        block.erase(block.begin() + static_cast<std::ptrdiff_t>(pos - m_starts[b]));
        --m_size;
        size_t next = b + 1;
        if (block.empty())
        {
            m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b));
            m_starts.erase(m_starts.begin() + static_cast<std::ptrdiff_t>(b));
            next = b;
        }
        for (size_t i = next; i < m_starts.size(); ++i)
            --m_starts[i];
    }

    // The place of the first element equal to value, npos for none.
    size_t find(const T& value) const
    {
        for (size_t b = 0; b < m_blocks.size(); ++b)
        {
            const auto it = std::find(m_blocks[b].begin(), m_blocks[b].end(), value);
            if (it != m_blocks[b].end())
                return m_starts[b] + static_cast<size_t>(it - m_blocks[b].begin());
        }
        return npos;
    }

    // The elements from first up to, not including, last.
    std::vector<T> slice(size_t first, size_t last) const
    {
        std::vector<T> out;
        last = std::min(last, m_size);
        if (first >= last)
            return out;
        out.reserve(last - first);
        for (size_t b = BlockOf(first); b < m_blocks.size() && m_starts[b] < last; ++b)
        {
            const size_t from = first > m_starts[b] ? first - m_starts[b] : 0;
            const size_t to = std::min(m_blocks[b].size(), last - m_starts[b]);
            out.insert(out.end(), m_blocks[b].begin() + static_cast<std::ptrdiff_t>(from),
                       m_blocks[b].begin() + static_cast<std::ptrdiff_t>(to));
        }
        return out;
    }
    std::vector<T> to_vector() const { return slice(0, m_size); }

private:
    static constexpr size_t kBlock = 2048;

    size_t BlockOf(size_t pos) const
    {
        // The last block whose start is at or before pos.
        const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
        return static_cast<size_t>(it - m_starts.begin()) - 1;
    }

    void Split(size_t b)
    {
        std::vector<T>& block = m_blocks[b];
        const size_t half = block.size() / 2;
        std::vector<T> tail;
        tail.reserve(kBlock);
        tail.insert(tail.end(), std::make_move_iterator(block.begin() + static_cast<std::ptrdiff_t>(half)),
                    std::make_move_iterator(block.end()));
        block.erase(block.begin() + static_cast<std::ptrdiff_t>(half), block.end());
        const size_t start = m_starts[b] + half;
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(tail));
        m_starts.insert(m_starts.begin() + static_cast<std::ptrdiff_t>(b + 1), start);
    }

    std::vector<std::vector<T>> m_blocks;
    std::vector<size_t> m_starts;
    size_t m_size = 0;
};
