#pragma once

#include "core/containers/IConstBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Morvo::System
{

// A view of one clipboard block. It shares the block with the clipboard, so
// the bytes stay valid even when the clipboard is emptied meanwhile.
class CWin32GlobalDataBuffer : public virtual Core::IConstBuffer
{
public:
    explicit CWin32GlobalDataBuffer(std::shared_ptr<const std::vector<uint8_t>> block) : m_block(std::move(block)) {}

    const void* GetData() const override { return m_block && !m_block->empty() ? m_block->data() : nullptr; }
    size_t GetSize() const override { return m_block ? m_block->size() : 0; }

private:
    std::shared_ptr<const std::vector<uint8_t>> m_block;
};

} // namespace Morvo::System
