#include "tools/make-assets/AssetMaker.h"

#include "tools/make-assets/AssetManifest.h"
#include "tools/make-assets/AssetWriters.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDescriptionExtension = ".asset";
constexpr const char* kStagingFolder = ".make-assets-staging";
constexpr const char* kManifestName = "manifest";
constexpr unsigned kMostThreads = 4;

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

bool WriteWhole(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

// The files whose bytes changed are first written whole into a staging
// folder inside the output folder and only then renamed into place, so a
// full disk or an unwritable file leaves the old tree as it was, never half
// of a new one; renames within one file system do not fail for want of room.
bool PutInPlace(const fs::path& outFolder, const std::vector<std::pair<fs::path, std::string>>& made,
    AssetMakerReport& report, std::string& error)
{
    std::error_code failed;
    const fs::path staging = outFolder / kStagingFolder;
    fs::remove_all(staging, failed);
    std::vector<std::pair<fs::path, fs::path>> moves; // staged -> output
    for (const auto& [output, bytes] : made) {
        report.made.push_back(output);
        std::string old;
        if (fs::exists(output, failed) && ReadWhole(output, old) && old == bytes)
            continue;
        const fs::path staged = staging / output.lexically_relative(outFolder);
        fs::create_directories(staged.parent_path(), failed);
        if (!WriteWhole(staged, bytes)) {
            fs::remove_all(staging, failed);
            error = "cannot write " + output.string();
            return false;
        }
        moves.push_back({ staged, output });
    }
    // Every folder first, so that a folder that cannot be made stops the
    // run before any file has moved.
    for (const auto& [staged, output] : moves) {
        fs::create_directories(output.parent_path(), failed);
        if (!fs::is_directory(output.parent_path(), failed)) {
            error = "cannot write " + output.string() + ": its folder cannot be made";
            fs::remove_all(staging, failed);
            return false;
        }
    }
    for (const auto& [staged, output] : moves) {
        fs::rename(staged, output, failed);
        if (failed) {
            error = "cannot write " + output.string() + ": " + failed.message();
            fs::remove_all(staging, failed);
            return false;
        }
        ++report.rewritten;
    }
    fs::remove_all(staging, failed);
    return true;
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

// One block to make and what came of it.
struct Job {
    AssetBlock block;
    const AssetWriter* writer;
    fs::path folder; // its description's folder in the output
    std::vector<AssetFile> files;
    std::string error;
    bool made;
};

void RunJob(Job& job)
{
    job.made = job.writer->WriteFiles(job.block, job.files, job.error);
}

// Runs work(0) .. work(count - 1) on a few threads at once; each call
// writes only its own results.
void RunOnThreads(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next { 0 };
    const auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    const unsigned most = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < most && i < count; ++i)
        threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads)
        thread.join();
}

// The blocks are made on a few threads at once, so the bytes do not depend
// on the order they finish in. The writers that start child processes run
// afterwards on this thread alone (a process is never forked while other
// threads run); they say their words in parallel children of their own.
void RunJobs(std::vector<Job>& jobs)
{
    std::vector<Job*> threaded;
    std::vector<Job*> alone;
    for (Job& job : jobs)
        (job.writer->StartsChildProcesses() ? alone : threaded).push_back(&job);
    RunOnThreads(threaded.size(), [&](std::size_t i) { RunJob(*threaded[i]); });
    for (Job* job : alone)
        RunJob(*job);
}

// Every file the manifest lists must be made, and decode as it says; the
// first fault in the manifest's order is the one reported.
bool CheckManifest(const fs::path& assetsFolder, const fs::path& outFolder,
    const std::vector<std::pair<fs::path, std::string>>& made, std::string& error)
{
    const fs::path manifest = assetsFolder / kManifestName;
    std::error_code failed;
    if (!fs::exists(manifest, failed))
        return true;
    std::string text;
    std::vector<ManifestEntry> entries;
    if (!ReadWhole(manifest, text)) {
        error = "cannot read " + manifest.string();
        return false;
    }
    if (!ReadManifest(text, entries, error)) {
        error = (assetsFolder / error).string();
        return false;
    }
    std::map<fs::path, const std::string*> byPath;
    for (const auto& [output, bytes] : made)
        byPath[output] = &bytes;
    std::vector<std::string> faults(entries.size());
    RunOnThreads(entries.size(), [&](std::size_t i) {
        const ManifestEntry& entry = entries[i];
        const auto found = byPath.find((outFolder / entry.path).lexically_normal());
        const std::string where = manifest.string() + ":" + std::to_string(entry.line) + ": " + entry.path;
        std::string why;
        if (found == byPath.end())
            faults[i] = where + " is listed but no description makes it";
        else if (!CheckManifestFile(entry, *found->second, why))
            faults[i] = where + ": " + why;
    });
    for (const std::string& fault : faults)
        if (!fault.empty()) {
            error = fault;
            return false;
        }
    return true;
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
    std::vector<Job> jobs;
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
        for (AssetBlock& block : blocks) {
            const AssetWriter* writer = FindAssetWriter(block.kind);
            if (!writer) {
                error = block.Where(block.headerLine, "no writer makes \"" + block.kind + "\"");
                return false;
            }
            if (!IsPlainRelativeName(block.fileName)) {
                error = block.Where(block.headerLine, "the file name must stay inside its folder");
                return false;
            }
            jobs.push_back({ std::move(block), writer, folder, {}, {}, false });
        }
    }
    RunJobs(jobs);
    std::set<fs::path> outputs;
    std::vector<std::pair<fs::path, std::string>> made;
    for (Job& job : jobs) {
        if (!job.made) {
            error = job.error;
            return false;
        }
        for (AssetFile& file : job.files) {
            if (!IsPlainRelativeName(file.name)) {
                error = job.block.Where(job.block.headerLine, "the file " + file.name + " must stay inside its folder");
                return false;
            }
            const fs::path output = (job.folder / file.name).lexically_normal();
            if (!outputs.insert(output).second) {
                error = job.block.Where(job.block.headerLine, "another block already makes " + output.string());
                return false;
            }
            made.push_back({ output, std::move(file.bytes) });
            report.kinds.push_back(job.block.kind);
        }
    }
    if (!CheckManifest(assetsFolder, outFolder, made, error))
        return false;
    // Only once every description was made whole: a fault leaves the old files.
    return PutInPlace(outFolder, made, report, error);
}
