// One input of the notice download's fuzzing: the whole reply of the web
// host, status line, head and body, as the project's test HTTP server sends
// it over loopback. The client fetches it with its own HTTP GET into the
// notice file writer, as the download's worker does, and takes the stored
// file's text as the frame does.
#pragma once

#include "client/notice/HttpGet.h"
#include "client/notice/NoticeDownloader.h"
#include "client/notice/NoticeFileWriter.h"
#include "client/notice/NoticeJob.h"
#include "tests/fuzz/ScratchFolder.h"
#include "tests/support/TestHttpServer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace fuzz_notice {

inline constexpr char kNoticePath[] = "/notify/game/1.txt";

class NoticeDownloadRig {
public:
    // The notice file's place: a folder of the rig's own.
    NoticeDownloadRig()
    {
        if (const std::string scratch = fuzz_files::MakeScratchFolder("notice"); !scratch.empty())
            m_localFile = scratch + "/1_1.txt";
    }

    void Download(const std::uint8_t* data, std::size_t size)
    {
        if (m_localFile.empty())
            return;
        // The server keeps a thread per connection until it goes: a new one now and then.
        if (!m_server || ++m_served % kRepliesPerServer == 0)
            m_server = std::make_unique<testing_support::TestHttpServer>();
        m_server->Serve(kNoticePath,
            testing_support::TestHttpServer::Reply::Raw(std::string(reinterpret_cast<const char*>(data), size)));
        NoticeJob job;
        {
            CNoticeFileWriter writer(m_localFile);
            const HttpGetResult result
                = CHttpGet(kTimeoutMs)
                      .Get("http://" + m_server->HostAndPort() + kNoticePath,
                          [&](std::span<const std::uint8_t> piece) { return writer.Append(piece); });
            job.bDownloaded = result.Ok() && writer.Finish() ? 1 : 0;
        }
        std::strncpy(job.szLocalFile, m_localFile.c_str(), sizeof job.szLocalFile - 1);
        const std::optional<std::string> text = TakeNoticeText(job);
        if (job.bDownloaded && (!text || text->size() < CNoticeFileWriter::kTagLength))
            std::abort(); // a stored notice file must hold at least its tag
    }

private:
    static constexpr unsigned kTimeoutMs = 5000;
    static constexpr unsigned kRepliesPerServer = 256;
    std::string m_localFile;
    std::unique_ptr<testing_support::TestHttpServer> m_server;
    unsigned m_served = 0;
};

} // namespace fuzz_notice
