#include "tools/make-assets/AssetMaker.h"

#include "tools/make-assets/AssetWriters.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDescriptionExtension = ".asset";

bool ReadWhole(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return !in.bad();
}

// Writes through a fresh file renamed over the old one, so a reader (or an
// interrupted build) never sees half a file.
bool WriteWhole(const fs::path& path, const std::string& bytes)
{
    const fs::path fresh = path.string() + ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code failed;
    fs::rename(fresh, path, failed);
    return !failed;
}

std::vector<fs::path> FindDescriptions(const fs::path& assetsFolder)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(assetsFolder))
        if (entry.is_regular_file() && entry.path().extension() == kDescriptionExtension)
            found.push_back(entry.path());
    std::sort(found.begin(), found.end()); // the same order on every file system
    return found;
}

} // namespace

bool IsPlainRelativeName(const std::string& fileName)
{
    if (fileName.empty() || fileName.front() == '/' || fileName.find('\\') != std::string::npos)
        return false;
    for (const auto& part : fs::path(fileName))
        if (part == "." || part == ".." || part.empty())
            return false;
    return true;
}

bool MakeAssets(const fs::path& assetsFolder, const fs::path& outFolder, AssetMakerReport& report, std::string& error)
{
    std::error_code failed;
    if (!fs::is_directory(assetsFolder, failed)) {
        error = "no assets folder " + assetsFolder.string();
        return false;
    }
    std::set<fs::path> outputs;
    std::vector<std::pair<fs::path, std::string>> made;
    for (const fs::path& description : FindDescriptions(assetsFolder)) {
        std::string text;
        if (!ReadWhole(description, text)) {
            error = "cannot read " + description.string();
            return false;
        }
        std::vector<AssetBlock> blocks;
        if (!ParseAssetDescription(text, description, blocks, error))
            return false;
        const fs::path folder = outFolder / fs::relative(description.parent_path(), assetsFolder);
        for (const AssetBlock& block : blocks) {
            const AssetWriter* writer = FindAssetWriter(block.kind);
            if (!writer) {
                error = block.Where(block.headerLine, "no writer makes \"" + block.kind + "\"");
                return false;
            }
            if (!IsPlainRelativeName(block.fileName)) {
                error = block.Where(block.headerLine, "the file name must stay inside its folder");
                return false;
            }
            const fs::path output = (folder / block.fileName).lexically_normal();
            if (!outputs.insert(output).second) {
                error = block.Where(block.headerLine, "another block already makes " + output.string());
                return false;
            }
            std::string bytes;
            if (!writer->Write(block, bytes, error))
                return false;
            made.push_back({ output, std::move(bytes) });
        }
    }
    // Only once every description was made whole: a fault leaves the old files.
    for (const auto& [output, bytes] : made) {
        std::string old;
        if (!fs::exists(output, failed) || !ReadWhole(output, old) || old != bytes) {
            fs::create_directories(output.parent_path(), failed);
            if (!WriteWhole(output, bytes)) {
                error = "cannot write " + output.string();
                return false;
            }
            ++report.rewritten;
        }
        report.made.push_back(output);
    }
    return true;
}
