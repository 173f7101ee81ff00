// The engine's one registry of loadable things: images (decoded into
// ImageRecords), global palettes, scripts and raw bytes, each registered
// under a text key and addressed by a resource id made of the key's three
// hashes. It also keeps the engine's tracked memory blocks, its unique ids
// and the optional sample library with its cache of samples. A resource that is needed and cannot be had ends the
// process.
#pragma once

#include "engine/render/ColorTable.h"
#include "engine/resources/MemoryBlocks.h"
#include "engine/resources/ResourceLock.h"
#include "engine/resources/ResourceRecord.h"
#include "engine/sound/SampleBank.h"
#include "engine/text/MarkupTextRenderer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CScriptValue;

// What the manager asks of the script system: compile every script of a
// text and answer how many, or -1 on an error.
class ScriptLoader {
public:
    virtual ~ScriptLoader() = default;
    virtual int LoadScripts(const CScriptValue& text) = 0;
};

// Ends the process after a fatal resource error. The default ends it with
// a failure code; tests put in one that throws.
using FatalErrorHandler = std::function<void(const std::string& text)>;

// The longest base folder, and base folder + file name, in bytes.
inline constexpr std::size_t kMaxResourcePath = 259;
inline constexpr std::int32_t kFirstResourceId = 19840323;

class ResourceManager {
public:
    ResourceManager();
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Copies the folder that relative names are taken from; answers its
    // length + 1, or 0 (the old folder kept) when it is longer than 259 bytes.
    int SetBasePath(std::string_view path);
    const std::string& BasePath() const { return m_basePath; }

    // Registers a file under name (or its stem) + type; relative 1 takes it
    // from the base folder. Answers the resource id, 0 when the name is refused.
    std::int32_t RegisterResource(
        std::string_view file, const char* name, std::string_view type, bool preload, int relative);
    std::int32_t RegisterResourceByKey(std::string_view key, std::string path, DWORD flags, std::int32_t typeHash,
        std::int32_t extensionHash, DWORD offset, DWORD size);
    std::int32_t AddResource(std::int32_t rs, std::int32_t js, std::int32_t h31, std::string path, DWORD flags,
        std::int32_t typeHash, std::int32_t extensionHash, DWORD offset, DWORD size, std::string_view key = {});

    std::int32_t FindResourceByName(std::string_view key) const;
    std::int32_t FindImageId(std::string_view name) const;
    std::int32_t FindByKeys(std::int32_t resID, std::int32_t key1, std::int32_t key2) const;
    bool IsIdInUse(std::int32_t resID) const { return m_records.count(resID) != 0; }

    ResourceRecord* GetResourceRecord(std::int32_t resID);
    ResourceRecord* GetResourceRecordByName(std::string_view key);
    const void* GetLoadedObject(std::int32_t resID);
    const void* GetLoadedObjectByName(std::string_view key);
    ImageRecord* GetImage(std::int32_t resID);
    ImageRecord* GetImageByName(std::string_view name);

    int LoadResourceData(ResourceRecord& record);
    void UnloadResource(std::int32_t resID);
    void ReleaseResource(std::int32_t resID);

    CColorTable* FindPalette(std::string_view name);
    DWORD FindCursor(std::string_view name) const;

    // A tracked zero-filled block, or null: then the box says the memory ran
    // out and the main window is told to quit.
    void* NewMemRes(DWORD size, MemoryBlockDeleter deleter);
    DWORD FreeMemRes(void* block);
    void FreeAllMemRes() { m_blocks.FreeAll(); }
    std::uint64_t GetMemResTotal() const { return m_blocks.Total(); }

    std::int32_t NewResourceId();
    void ClearIds() { m_ids.clear(); }

    int GetResourceCount() const { return static_cast<int>(m_records.size()); }
    int GetPaletteCount() const { return static_cast<int>(m_palettes.size()); }

    void SetScriptSystem(ScriptLoader* system) { m_scriptSystem = system; }
    ScriptLoader* GetScriptSystem() const { return m_scriptSystem; }
    void AddRef() { ++m_users; }
    int UserCount() const { return m_users; }
    void UnloadAll();

    // Logs "资源载入错误:%s未找到", shows the box, unloads everything,
    // lets the lock go and ends the process; never returns.
    [[noreturn]] void FatalError(const std::string& what);
    static void SetFatalErrorHandler(FatalErrorHandler handler);

    // Decodes a standard image file held in memory into the image (whose id
    // and defaults are set); 1 or 0.
    static int DecodeImageFile(const BYTE* bytes, std::size_t length, const std::string& extension, ImageRecord& image);
    static int DecodeImageFromFile(const std::string& path, const std::string& extension, ImageRecord& image);

    // The bytes of a record's file (from offset; size 0: to the end, and
    // size becomes the file's length), with a terminating 0; null after a
    // log line when the file cannot be read.
    std::unique_ptr<std::string> ReadResourceBytes(const std::string& path, DWORD flags, DWORD offset, DWORD& size);

    // The optional sample library and its samples; a sound without a file
    // of its own is looked up among the registered ".sound" resources.
    void* InitBass() { return m_samples.InitBass(); }
    void FreeBass() { m_samples.FreeBass(); }
    unsigned GetBassState() const { return m_samples.GetBassState(); }
    CSampleBank::Sample FindSample(const std::string& name) const { return m_samples.FindSample(name); }
    CSampleBank::Sample LoadSampleFile(const std::string& path) { return m_samples.LoadSampleFile(path); }
    CSampleBank::Sample LoadSampleFromModule(int id, const std::string& name, const std::string& type)
    {
        return m_samples.LoadSampleFromModule(id, name, type);
    }
    int GetSampleCount() const { return m_samples.SampleCount(); }
    CSampleBank& SampleBank() { return m_samples; }

    // The engine's one shared text renderer, initialised with the manager.
    CMarkupTextRenderer& TextRenderer() { return m_textRenderer; }

private:
    int LoadImageResource(ResourceRecord& record);
    int LoadPpsImageResource(const std::string& bytes, ImageRecord& image);
    int LoadScriptResource(ResourceRecord& record);
    int LoadPaletteResource(ResourceRecord& record);
    void DefaultRecordDeleter(ResourceRecord& record);
    ResourceRecord* FindRecord(std::int32_t resID);
    std::optional<std::string> RegisteredSoundBytes(const std::string& key);

    std::map<std::int32_t, ResourceRecord> m_records;
    std::map<std::int32_t, std::int32_t> m_extensions; // extension hash -> type hash
    std::map<std::string, std::string> m_packages; // package path -> its bytes; nothing adds one
    MemoryBlocks m_blocks;
    std::map<std::string, CColorTable> m_palettes;
    std::map<std::string, DWORD> m_cursors; // nothing adds a cursor
    std::vector<std::int32_t> m_ids;
    CMarkupTextRenderer m_textRenderer;
    CSampleBank m_samples;
    std::string m_basePath;
    ScriptLoader* m_scriptSystem = nullptr;
    int m_users = 0;
    ResourceLock m_lock;
};

// The one manager, made on first use.
ResourceManager& GetResourceManager();
// NewResourceId of the one manager.
std::int32_t NewResourceId();
