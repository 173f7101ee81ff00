// Stores a downloaded notice file as it arrives: into a private temporary
// file beside the final name, refused as soon as its first 8 bytes are not
// "<notify>" (in any case) or it grows past the size cap, and moved to its
// final name only when complete. A refused or unfinished download leaves no
// file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class CNoticeFileWriter {
public:
    static constexpr std::size_t kDefaultMaxBytes = 64 * 1024;
    static constexpr std::size_t kTagLength = 8; // "<notify>"

    // finalPath: an on-disk path; its folder must exist.
    explicit CNoticeFileWriter(std::string finalPath, std::size_t maxBytes = kDefaultMaxBytes);
    CNoticeFileWriter(const CNoticeFileWriter&) = delete;
    CNoticeFileWriter& operator=(const CNoticeFileWriter&) = delete;
    // Removes the temporary file of a download that did not finish.
    ~CNoticeFileWriter();

    // False (and the download is over) when the piece cannot be stored or
    // the content is refused.
    bool Append(std::span<const std::uint8_t> piece);
    // True when a whole notice file is now at its final name.
    bool Finish();

    bool Failed() const { return m_failed; }

private:
    void Abandon();

    std::string m_finalPath;
    std::string m_tempPath;
    std::size_t m_maxBytes;
    int m_fd = -1;
    std::size_t m_written = 0;
    std::string m_head; // the first bytes, until the tag can be checked
    bool m_failed = false;
};
