/*
 * Turns a block's lines into GBK text in order, stopping at the first one that cannot be
 * converted.
 */
#include "tools/make-assets/TextWriter.h"

#include "platform/base/GbkText.h"

bool AppendGbkLine(const AssetBlock& block, const AssetLine& line, std::string& bytes, std::string& error)
{
    const std::string gbk = platform::Utf8ToGbk(line.text);
    // A '?' that the source line does not have stands for a character lost in the conversion.
    if (gbk.find('?') != std::string::npos && line.text.find('?') == std::string::npos) {
        error = block.Where(line.number, "a character GBK lacks");
        return false;
    }
    bytes += gbk;
    bytes += "\r\n";
    return true;
}

bool TextWriter::Write(const AssetBlock& block, std::string& bytes, std::string& error) const
{
    bytes.clear();
    for (const AssetLine& line : block.lines) {
        if (!AppendGbkLine(block, line, bytes, error))
            return false;
    }
    return true;
}
