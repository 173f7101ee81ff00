#include "tools/make-assets/IniWriter.h"

#include "platform/base/GbkText.h"

bool IniWriter::Write(const AssetBlock& block, std::string& bytes, std::string& error) const
{
    bytes.clear();
    for (const AssetLine& line : block.lines) {
        const bool section = line.text.front() == '[';
        if (section ? line.text.back() != ']'
                    : (line.text.front() != ';' && line.text.find('=') == std::string::npos)) {
            error = block.Where(line.number, "an INI line is \"[SECTION]\", \"Key=value\" or \"; comment\"");
            return false;
        }
        const std::string gbk = platform::Utf8ToGbk(line.text);
        if (gbk.find('?') != std::string::npos && line.text.find('?') == std::string::npos) {
            error = block.Where(line.number, "a character GBK lacks");
            return false;
        }
        bytes += gbk;
        bytes += "\r\n";
    }
    return true;
}
