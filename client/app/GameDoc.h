// CGameDoc: the frame's empty document. It holds no data and saves nothing;
// it only keeps the modified flag, as every document does.
#pragma once

class CGameDoc {
public:
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

private:
    bool m_modified = false;
};
