#pragma once

#include <cstring>

namespace Morvo::Serialization
{

// The bytes of one typed value cell: a kind tag, a byte count and an owned
// new[] block. The value cells of the data objects keep their value here and
// decide themselves what the tags mean; every accessor that takes a tag
// fails, writing nothing, unless the held tag is that one.
class CTypedBytes
{
public:
    static constexpr int kEmpty = -1;

    // A non-zero size allocates a zeroed block of that size.
    explicit CTypedBytes(unsigned int size = 0);
    CTypedBytes(const CTypedBytes&) = delete;
    CTypedBytes& operator=(const CTypedBytes&) = delete;
    ~CTypedBytes();

    int GetTag() const { return m_tag; }
    unsigned int GetSize() const { return m_size; }
    const char* GetBlock() const { return m_block; }

    // Frees the block; the size becomes 0, the tag stays.
    void Free();
    // Copies `size` bytes; a size of 0 keeps no block.
    void Set(int tag, const void* bytes, unsigned int size);
    // Takes over a new[] block without copying.
    void Attach(char* block, unsigned int size, int tag);
    // A tag and size without a block, for a cell that holds its value
    // elsewhere (a nested object).
    void Mark(int tag, unsigned int size);

    // Scalars need the exact size of T and a block.
    template <class T>
    bool Get(int tag, T& value) const;
    bool GetBool(int tag, bool& value) const;
    // A new[] copy of the block (null for an empty value).
    bool NewCopy(int tag, char*& data, unsigned int& count) const;
    // Copies into `buffer` (capacity in `count`); `count` comes back as the
    // value's size. A null buffer only reports it.
    bool CopyTo(int tag, void* buffer, unsigned int& count) const;

    // True when both are null; otherwise sizes and bytes must match.
    bool EqualsBytes(int tag, const void* data, int count) const;
    // True when both are null; an empty value never equals a text.
    bool EqualsText(int tag, const char* text) const;
    // Compares with ==, so floating-point values compare as numbers.
    template <class T>
    bool EqualsValue(int tag, T value) const;
    bool EqualsBool(int tag, bool value) const;
    // Same tag, size and bytes (or both without a block).
    bool EqualsBytesOf(const CTypedBytes& other) const;

private:
    unsigned int m_size = 0;
    int m_tag = kEmpty;
    char* m_block = nullptr;
};

template <class T>
bool CTypedBytes::Get(int tag, T& value) const
{
    if (m_tag != tag || m_size != sizeof(T) || !m_block)
        return false;
    std::memcpy(&value, m_block, sizeof(T));
    return true;
}

template <class T>
bool CTypedBytes::EqualsValue(int tag, T value) const
{
    T held{};
    return Get(tag, held) && held == value;
}

} // namespace Morvo::Serialization
