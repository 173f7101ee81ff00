// What one run from the host may still do: every statement costs one, and
// every byte of a value a statement builds one more. A limit of 0 never runs
// out.
#pragma once

#include <algorithm>
#include <cstdint>

namespace script {

class StatementMeter {
public:
    void Restart(std::uint64_t limit)
    {
        m_limit = limit;
        m_left = limit;
        m_refused = false;
    }
    std::uint64_t Limit() const { return m_limit; }

    // Before a statement: false, and noted as refused, when none may start.
    bool Start()
    {
        if (m_limit == 0)
            return true;
        if (m_left == 0) {
            m_refused = true;
            return false;
        }
        --m_left;
        return true;
    }
    // A statement built this many bytes.
    void Charge(std::uint64_t bytes)
    {
        if (m_limit != 0)
            m_left -= std::min(bytes, m_left);
    }
    // Whether another statement may start after one that built this many bytes.
    bool AllowsAfter(std::uint64_t bytes) const { return m_limit == 0 || m_left > bytes; }
    // Whether the last Start refused a statement.
    bool Refused() const { return m_refused; }

private:
    std::uint64_t m_limit = 0;
    std::uint64_t m_left = 0;
    bool m_refused = false;
};

} // namespace script
