// A buffer of the game's that a button carries: either the button's own,
// freed when the button is released, or one the game keeps and the button
// only points at. Its contents are the game's.
#pragma once

#include "engine/input/AdvancedButtonLook.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>

class CButtonExtraBuffer {
public:
    CButtonExtraBuffer() = default;
    // The bytes point into the button's own buffer: it stays where it is.
    CButtonExtraBuffer(const CButtonExtraBuffer&) = delete;
    CButtonExtraBuffer& operator=(const CButtonExtraBuffer&) = delete;

    // The button's own from now on; a buffer it owned before is freed.
    void Own(ButtonDataBlock bytes)
    {
        m_owned = std::move(bytes);
        m_bytes = m_owned;
    }
    // The game's: never freed here, and the game keeps it alive while the
    // button points at it.
    void Borrow(std::span<std::byte> bytes)
    {
        ButtonDataBlock().swap(m_owned);
        m_bytes = bytes;
    }
    // Frees an owned buffer and forgets a borrowed one.
    void Release()
    {
        ButtonDataBlock().swap(m_owned);
        m_bytes = {};
    }

    std::span<const std::byte> Bytes() const { return m_bytes; }
    bool IsOwned() const { return !m_owned.empty(); }

    // As many bytes as both hold, from the buffer or into it.
    void CopyOut(std::span<std::byte> to) const
    {
        std::copy_n(m_bytes.begin(), std::min(to.size(), m_bytes.size()), to.begin());
    }
    void CopyIn(std::span<const std::byte> from)
    {
        std::copy_n(from.begin(), std::min(from.size(), m_bytes.size()), m_bytes.begin());
    }

private:
    ButtonDataBlock m_owned;
    std::span<std::byte> m_bytes;
};
