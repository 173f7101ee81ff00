/*
 * Writes a download to a temporary file and renames it into place at the end. The constructor
 * opens the file, Append checks size and tag before writing each piece, and Finish closes and
 * renames. Failures after the opening go through Abandon, which deletes the file and sets
 * m_failed, so later calls return false at once.
 */
#include "client/notice/NoticeFileWriter.h"

#include "foundation/DailyLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>
#include <vector>

CNoticeFileWriter::CNoticeFileWriter(std::string finalPath, std::size_t maxBytes)
    : m_finalPath(std::move(finalPath))
    , m_maxBytes(maxBytes)
{
    // mkstemp writes the chosen name into its argument, so it needs a writable, terminated buffer.
    // Staying in the final folder lets rename replace the target in one step.
    std::vector<char> pattern(m_finalPath.begin(), m_finalPath.end());
    const std::string suffix = ".XXXXXX";
    pattern.insert(pattern.end(), suffix.begin(), suffix.end());
    pattern.push_back('\0');
    // mkstemp makes the file with mode 0600 and refuses a name that already exists.
    m_fd = ::mkstemp(pattern.data());
    if (m_fd < 0) {
        WriteLog("CGameFrameWnd::NoticeThread: cannot make a temporary notice file");
        m_failed = true;
        return;
    }
    m_tempPath = pattern.data();
}

CNoticeFileWriter::~CNoticeFileWriter()
{
    // After a successful Finish both are cleared, so the finished file is left alone.
    if (m_fd >= 0 || !m_tempPath.empty())
        Abandon();
}

void CNoticeFileWriter::Abandon()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_failed = true;
}

bool CNoticeFileWriter::Append(std::span<const std::uint8_t> piece)
{
    if (m_failed)
        return false;
    // Exactly the cap is allowed: with 65000 of 65536 bytes written, a piece of 536 passes and one
    // of 537 ends the download.
    if (m_written + piece.size() > m_maxBytes) {
        WriteLog("CGameFrameWnd::NoticeThread: the notice file is larger than %zu bytes, dropped", m_maxBytes);
        Abandon();
        return false;
    }
    // The tag may arrive split: pieces of 3 and 10 bytes give 3, then 5, and the comparison runs
    // once, at 8.
    if (m_head.size() < kTagLength) {
        const std::size_t take = std::min(kTagLength - m_head.size(), piece.size());
        m_head.append(reinterpret_cast<const char*>(piece.data()), take);
        if (m_head.size() == kTagLength && ::strncasecmp(m_head.c_str(), "<notify>", kTagLength) != 0) {
            WriteLog("CGameFrameWnd::NoticeThread: the file is no notice file, dropped");
            Abandon();
            return false;
        }
    }
    std::size_t done = 0;
    while (done < piece.size()) {
        const ssize_t wrote = ::write(m_fd, piece.data() + done, piece.size() - done);
        if (wrote <= 0) {
            WriteLog("CGameFrameWnd::NoticeThread: the notice file cannot be written");
            Abandon();
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    m_written += piece.size();
    return true;
}

bool CNoticeFileWriter::Finish()
{
    if (m_failed)
        return false;
    // Fewer than 8 bytes in total means the tag was never compared.
    if (m_head.size() < kTagLength) {
        WriteLog("CGameFrameWnd::NoticeThread: the notice file is too short, dropped");
        Abandon();
        return false;
    }
    const bool closed = ::close(m_fd) == 0;
    // Cleared even when close failed, so Abandon does not close the number again.
    m_fd = -1;
    if (!closed || std::rename(m_tempPath.c_str(), m_finalPath.c_str()) != 0) {
        Abandon();
        return false;
    }
    m_tempPath.clear();
    return true;
}
