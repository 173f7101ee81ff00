/*
 * Writes a whole web page around the block's body lines. The first line must carry the title; a
 * fixed head is written from it, then the body, then the closing tags. Everything passes through
 * the same line converter into the same output, and the first failure stops the rest.
 */
#include "tools/make-assets/PageWriter.h"

#include "tools/make-assets/TextWriter.h"

namespace {

// The look every page shares: dark text on the panes' pale ground.
constexpr const char* kStyle = "body{margin:8px 12px;background:#FFFFF0;color:#202020;"
                               "font-family:'SimSun','WenQuanYi Micro Hei',sans-serif;font-size:14px;line-height:1.5}"
                               "h1{font-size:18px;color:#2E5A1C;margin:4px 0 8px}"
                               "h2{font-size:15px;color:#2E5A1C;margin:12px 0 4px}"
                               "table{border-collapse:collapse}td,th{border:1px solid #9AB08A;padding:2px 8px}"
                               "th{background:#DDE8D0}a{color:#1A4E8A}";

} // namespace

bool PageWriter::Write(const AssetBlock& block, std::string& bytes, std::string& error) const
{
    bytes.clear();
    // Searching backwards from position 0 can match only there, so this is a prefix test.
    if (block.lines.empty() || block.lines.front().text.rfind("title ", 0) != 0) {
        error = block.Where(block.headerLine, "a page begins with its \"title\" line");
        return false;
    }
    const AssetLine& title = block.lines.front();
    // The number given here is the one a conversion error can report: generated lines use the
    // block's header, the title its own line.
    const auto line = [&](int number, std::string text) {
        return AppendGbkLine(block, AssetLine { number, std::move(text) }, bytes, error);
    };
    // The chain short-circuits, so no line is appended after a failed one and its error message
    // stays. The 6 skips "title " with its blank.
    bool ok = line(block.headerLine, "<!DOCTYPE html>") && line(block.headerLine, "<html lang=\"zh-CN\">")
        && line(block.headerLine, "<head>") && line(block.headerLine, "<meta charset=\"GBK\">")
        && line(title.number, "<title>" + title.text.substr(6) + "</title>")
        && line(block.headerLine, std::string("<style>") + kStyle + "</style>") && line(block.headerLine, "</head>")
        && line(block.headerLine, "<body>");
    for (std::size_t i = 1; ok && i < block.lines.size(); ++i)
        ok = AppendGbkLine(block, block.lines[i], bytes, error);
    return ok && line(block.headerLine, "</body>") && line(block.headerLine, "</html>");
}
