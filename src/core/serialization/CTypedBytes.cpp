/*
 * Keeps one tagged value in an owned new[] block. Set, Attach and Mark free the old block before
 * storing the new size and tag, so at most one block is held. Readers and comparisons test the tag
 * first and return false on a mismatch with their outputs untouched.
 */
#include "core/serialization/CTypedBytes.h"

namespace Morvo::Serialization
{

// The tag stays kEmpty even when a zeroed block is allocated.
CTypedBytes::CTypedBytes(unsigned int size) : m_size(size), m_block(size ? new char[size]() : nullptr)
{
}

CTypedBytes::~CTypedBytes()
{
    Free();
}

void CTypedBytes::Free()
{
    delete[] m_block;
    m_block = nullptr;
    m_size = 0;
}

void CTypedBytes::Set(int tag, const void* bytes, unsigned int size)
{
    // The old block goes before the copy, so `bytes` must not point into it.
    Free();
    if (size > 0)
    {
        m_block = new char[size];
        std::memcpy(m_block, bytes, size);
    }
    m_size = size;
    m_tag = tag;
}

void CTypedBytes::Attach(char* block, unsigned int size, int tag)
{
    Free();
    m_block = block;
    m_size = block ? size : 0;
    m_tag = tag;
}

void CTypedBytes::Mark(int tag, unsigned int size)
{
    Free();
    m_size = size;
    m_tag = tag;
}

bool CTypedBytes::GetBool(int tag, bool& value) const
{
    if (m_tag != tag || m_size != 1 || !m_block)
        return false;
    value = m_block[0] != 0;
    return true;
}

bool CTypedBytes::NewCopy(int tag, char*& data, unsigned int& count) const
{
    if (m_tag != tag)
        return false;
    data = nullptr;
    if (m_block && m_size > 0)
    {
        data = new char[m_size];
        std::memcpy(data, m_block, m_size);
    }
    // Counted from the copy, so a marked value, which has a size but no block, gives null and 0.
    count = data ? m_size : 0;
    return true;
}

bool CTypedBytes::CopyTo(int tag, void* buffer, unsigned int& count) const
{
    if (m_tag != tag)
        return false;
    if (buffer)
    {
        if (m_size == 0)
        {
            count = 0;
            return true;
        }
        // With a capacity of 4 and a value of 10 bytes, `count` becomes 10 and nothing is copied.
        if (count < m_size)
        {
            count = m_size;
            return false;
        }
        std::memcpy(buffer, m_block, m_size);
    }
    count = m_size;
    return true;
}

bool CTypedBytes::EqualsBytes(int tag, const void* data, int count) const
{
    if (m_tag != tag)
        return false;
    if (!data && !m_block)
        return true;
    if (!data || !m_block || count < 0 || static_cast<unsigned int>(count) != m_size)
        return false;
    return std::memcmp(data, m_block, m_size) == 0;
}

bool CTypedBytes::EqualsText(int tag, const char* text) const
{
    if (m_tag != tag)
        return false;
    if (!text && !m_block)
        return true;
    if (m_size == 0 || !text || !m_block)
        return false;
    // strcmp ignores m_size, so the stored bytes must include the terminator.
    return std::strcmp(text, m_block) == 0;
}

bool CTypedBytes::EqualsBool(int tag, bool value) const
{
    return m_tag == tag && m_size == 1 && m_block && m_block[0] == (value ? 1 : 0);
}

bool CTypedBytes::EqualsBytesOf(const CTypedBytes& other) const
{
    if (m_tag != other.m_tag || m_size != other.m_size)
        return false;
    // Two marked values of equal tag and size count as equal.
    if (!m_block || !other.m_block)
        return !m_block && !other.m_block;
    return std::memcmp(m_block, other.m_block, m_size) == 0;
}

} // namespace Morvo::Serialization
