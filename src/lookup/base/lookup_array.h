// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace torvik {

namespace lookup_array_detail {

// Mappings of arrays that ended, kept for the next arrays of the same thread:
// a lookup after another (a batch, the window) then maps nothing and faults
// on no page it touched before.
struct MappingPool {
    static constexpr int kKept = 16;
    char* maps[kKept] = {};
    std::size_t bytes[kKept] = {};
    int count = 0;
    ~MappingPool() {
        for (int i = 0; i < count; ++i) ::munmap(maps[i], bytes[i]);
    }
};

inline MappingPool& Pool() {
    thread_local MappingPool pool;
    return pool;
}

}  // namespace lookup_array_detail

/// A growing array of plain values for the arrays of one lookup, which reach
/// megabytes for a common keyword. On these machines the first touch of every
/// fresh 4 KB page costs the kernel a fault of about 10 µs, so the array keeps
/// its first 16 KB on ordinary pages and everything beyond on transparent huge
/// pages where the system offers them (one fault per 2 MB), and it grows by
/// remapping, never by copying. A thread keeps the mappings of a few arrays
/// that ended for the arrays after them.
template <class T>
class LookupArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    LookupArray() = default;
    LookupArray(LookupArray&& other) noexcept
        : m_map(std::exchange(other.m_map, nullptr)),
          m_mapBytes(std::exchange(other.m_mapBytes, 0)),
          m_data(std::exchange(other.m_data, nullptr)),
          m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    LookupArray& operator=(LookupArray&& other) noexcept {
        std::swap(m_map, other.m_map);
        std::swap(m_mapBytes, other.m_mapBytes);
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    ~LookupArray() {
        if (!m_map) return;
        auto& pool = lookup_array_detail::Pool();
        if (pool.count < lookup_array_detail::MappingPool::kKept) {
            pool.maps[pool.count] = m_map;
            pool.bytes[pool.count++] = m_mapBytes;
        } else {
            ::munmap(m_map, m_mapBytes);
        }
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    void push_back(const T& value) {
        if (m_size == m_capacity) grow(m_size + 1);
        m_data[m_size++] = value;
    }
    /// Room for `more` values past the end, to be written through the
    /// returned pointer and then taken in with commit().
    T* room(std::size_t more) {
        if (m_capacity - m_size < more) grow(m_size + more);
        return m_data + m_size;
    }
    void commit(T* end) { m_size = static_cast<std::size_t>(end - m_data); }
    /// Sets the size; new values are zero.
    void resize(std::size_t size) {
        if (size > m_capacity) grow(size);
        if (size > m_size) std::memset(static_cast<void*>(m_data + m_size), 0, (size - m_size) * sizeof(T));
        m_size = size;
    }

private:
    static constexpr std::size_t kSmallBytes = 16 << 10;
    static constexpr std::size_t kHuge = 2 << 20;

    void grow(std::size_t needed) {
        std::size_t bytes = m_mapBytes ? 2 * m_mapBytes : 16 * kHuge;
        while (bytes < needed * sizeof(T)) bytes *= 2;
        char* map = nullptr;
        auto& pool = lookup_array_detail::Pool();
        if (!m_map && pool.count > 0 && pool.bytes[pool.count - 1] >= needed * sizeof(T)) {
            --pool.count;
            m_map = pool.maps[pool.count];
            m_mapBytes = pool.bytes[pool.count];
            m_data = reinterpret_cast<T*>(m_map);
            m_capacity = m_mapBytes / sizeof(T);
            return;
        }
        if (!m_map) {
            // Reserved, not used: pages cost nothing until touched. The
            // mapping is cut to start 16 KB before a 2 MB boundary: those
            // first 16 KB cannot form a huge page, everything beyond can.
            void* fresh = ::mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (fresh == MAP_FAILED) throw std::bad_alloc();
            char* const raw = static_cast<char*>(fresh);
            const auto boundary =
                (reinterpret_cast<std::uintptr_t>(raw) + kSmallBytes + kHuge - 1) & ~(kHuge - 1);
            map = reinterpret_cast<char*>(boundary - kSmallBytes);
            if (map > raw) ::munmap(raw, static_cast<std::size_t>(map - raw));
            if (raw + bytes + kHuge > map + bytes) {
                ::munmap(map + bytes,
                         static_cast<std::size_t>(raw + bytes + kHuge - (map + bytes)));
            }
            ::madvise(map, bytes, MADV_HUGEPAGE);
        } else {
            // One mapping: it moves and grows with its values and its advice.
            void* moved = ::mremap(m_map, m_mapBytes, bytes, MREMAP_MAYMOVE);
            if (moved == MAP_FAILED) throw std::bad_alloc();
            map = static_cast<char*>(moved);
        }
        m_map = map;
        m_mapBytes = bytes;
        m_data = reinterpret_cast<T*>(map);
        m_capacity = bytes / sizeof(T);
    }

    char* m_map = nullptr;
    std::size_t m_mapBytes = 0;
    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace torvik
