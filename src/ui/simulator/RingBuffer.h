#pragma once

#include <cstddef>
#include <vector>

namespace vespera {

// A fixed number of the latest values: once full, each push drops the oldest. Storage is
// allocated once, so a long run costs no more memory than a short one.
template <typename T> class RingBuffer {
public:
    explicit RingBuffer(std::size_t capacity)
        : m_capacity(capacity > 0 ? capacity : 1)
    {
        m_items.reserve(m_capacity);
    }

    std::size_t capacity() const { return m_capacity; }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    void push(const T& value)
    {
        if (m_items.size() < m_capacity) {
            m_items.push_back(value);
            return;
        }
        m_items[m_first] = value;
        m_first = (m_first + 1) % m_capacity;
    }

    // Oldest first: at(0) is the oldest kept value, at(size() - 1) the newest.
    const T& at(std::size_t index) const { return m_items[(m_first + index) % m_items.size()]; }
    const T& back() const { return at(m_items.size() - 1); }
    T& back() { return m_items[(m_first + m_items.size() - 1) % m_items.size()]; }

    std::vector<T> toVector() const
    {
        std::vector<T> out;
        out.reserve(m_items.size());
        for (std::size_t i = 0; i < m_items.size(); ++i)
            out.push_back(at(i));
        return out;
    }

    void clear()
    {
        m_items.clear();
        m_first = 0;
    }

private:
    std::size_t m_capacity;
    std::vector<T> m_items;
    std::size_t m_first = 0; // index of the oldest value once the buffer is full
};

} // namespace vespera
