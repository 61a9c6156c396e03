// The slots of a family (Name1 .. NameCount) in blocks of ten, each made on the first write into
// it: an entity declares two hundred slots and fills a few dozen, mostly in the first blocks, and a
// file holds thousands of such entities.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>

namespace rtti {

template <class T, size_t N>
class SlotFamily {
public:
    using value_type = T;
    static constexpr size_t kBlock = 10;

    static constexpr size_t size() { return N; }
    // A slot never written reads as the empty value.
    const T& operator[](size_t i) const
    {
        const auto& block = m_blocks[i / kBlock];
        return block ? (*block)[i % kBlock] : Empty();
    }
    T& operator[](size_t i)
    {
        auto& block = m_blocks[i / kBlock];
        if (!block)
            block = std::make_unique<Block>();
        return (*block)[i % kBlock];
    }
    const T& at(size_t i) const { return (*this)[Checked(i)]; }
    T& at(size_t i) { return (*this)[Checked(i)]; }
    // Whether the block that holds slot i was made: until then each of its slots reads as empty.
    bool BlockMade(size_t i) const { return m_blocks[i / kBlock] != nullptr; }

private:
    using Block = std::array<T, kBlock>;
    static const T& Empty()
    {
        static const T empty{};
        return empty;
    }
    static size_t Checked(size_t i)
    {
        if (i >= N)
            throw std::out_of_range("family slot number out of range");
        return i;
    }

    std::array<std::unique_ptr<Block>, (N + kBlock - 1) / kBlock> m_blocks;
};

// The number of slots of a family held in a std::array or a SlotFamily.
template <class Slots>
struct FamilySize;
template <class T, size_t N>
struct FamilySize<std::array<T, N>> : std::integral_constant<size_t, N> {};
template <class T, size_t N>
struct FamilySize<SlotFamily<T, N>> : std::integral_constant<size_t, N> {};

}
