// Writes the notice download's seeds into the corpus folder given (notice):
// the replies the test HTTP server makes for a notice file, sized, unsized
// and refused, and a chunked one the client does not take.
#include "tests/fuzz/SeedFolder.h"

#include <string>

int main(int argc, char** argv)
{
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    const std::string notice = fuzz_seeds::Gbk("<notify><c=255>今晚八点比赛</notify>\r\n");
    corpus.Write("notice", "sized",
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(notice.size()) + "\r\n\r\n"
            + notice);
    corpus.Write("notice", "unsized", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + notice);
    corpus.Write("notice", "not-found", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
    corpus.Write("notice", "not-a-notice", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n<html>");
    corpus.Write(
        "notice", "chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n<notify>\r\n0\r\n\r\n");
    return 0;
}
