/*
 * Registers resources under a text key, finds them again by the key's three hashes and loads their
 * data on demand or at registration. A registration goes through RegisterResourceByKey to
 * AddResource, which picks a free id; a lookup ends in GetResourceRecord, which has
 * LoadResourceData choose a loader by type hash. The loaders take their bytes from
 * ReadResourceBytes, except for standard image files registered without a size. A loader that
 * answers 0 on these paths leads to FatalError. A palette must be loaded before a sprite that
 * names it, and the script system set before a script is loaded.
 */
#include "engine/resources/ResourceManager.h"

#include "engine/core/EngineFiles.h"
#include "engine/core/EngineHash.h"
#include "engine/core/EngineHostHooks.h"
#include "engine/core/EngineLog.h"
#include "engine/core/EngineText.h"
#include "engine/core/ResourceTypes.h"
#include "engine/core/ScriptValue.h"
#include "engine/render/PpsReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Each extension's type, in the order the rows are registered (the first
// insertion of a key wins).
struct ExtensionRow {
    const char* type;
    // The list does not own its strings' array; that array lives as long as the static row it
    // initialises, so rows belong in a static table like the one below.
    std::initializer_list<const char*> extensions;
};

// The type strings are hashed exactly as spelt here, so a changed spelling gives another type hash
// and no longer matches resources registered under the old one.
const ExtensionRow kExtensionRows[] = {
    { ".imge", { ".pps", ".png", ".jpg", ".gif", ".bmp", ".mng", ".ico", ".tga", ".tif", ".pcx", ".wbmp", ".wmf" } },
    { ".sound", { ".mp3", ".wav", ".ogg", ".mid" } },
    { ".text", { ".txt", ".doc" } },
    { ".ini", { ".ini", ".kxi" } },
    { ".vedio", { ".avi", ".rm", ".rmvb", ".mpeg" } },
    { ".script", { ".kxs", ".lua" } },
    { ".flash", { ".swf", ".flv" } },
    { ".http", { ".htm", ".asp", ".html", ".aspx", ".jsp", ".php", ".cgi" } },
};

// One handler serves the whole process; as a function-local static it is ready even when it is set
// before any manager exists. Empty means the default exit.
FatalErrorHandler& FatalHandler()
{
    static FatalErrorHandler handler;
    return handler;
}

// A name that would leave the base folder: absolute, with a drive, or with
// a ".." component.
bool LeavesBaseFolder(std::string_view file)
{
    // An empty name is refused along with the absolute ones. The colon test looks at the second
    // character only, as in "c:x".
    if (file.empty() || file[0] == '/' || file[0] == '\\' || (file.size() > 1 && file[1] == ':'))
        return true;
    // Walks the components between slashes of either kind: "a/../b" yields "a" and then "..",
    // which is refused, while "a..b" is a single component and passes.
    std::size_t start = 0;
    while (start <= file.size()) {
        const std::size_t end = file.find_first_of("/\\", start);
        const std::string_view part
            = file.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..")
            return true;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return false;
}

} // namespace

ResourceManager::ResourceManager()
{
    for (const ExtensionRow& row : kExtensionRows) {
        for (const char* extension : row.extensions)
            m_extensions.emplace(RSHash(extension), RSHash(row.type));
    }
    // Room for ten ids at the start; NewResourceId doubles it to 20, 40 and so on as it fills.
    m_ids.reserve(10);
    m_textRenderer.Init();
    SetBasePath(GetExeDir());
    // The callback holds this, which stays valid because the manager cannot be copied and owns the
    // sample bank.
    m_samples.SetRegisteredSounds([this](const std::string& key) { return RegisteredSoundBytes(key); });
}

std::optional<std::string> ResourceManager::RegisteredSoundBytes(const std::string& key)
{
    // Held over the lookup, the copy and the unloading, since the record is used through a
    // pointer. The lookup enters the same lock again, which a recursive section allows.
    ResourceLockGuard guard(m_lock);
    ResourceRecord* record = GetResourceRecordByName(key);
    if (record == nullptr || record->bytes == nullptr)
        return std::nullopt;
    // The sample keeps its own copy, so the record's bytes go again at once.
    std::string bytes = record->bytes->substr(0, std::min<std::size_t>(record->size, record->bytes->size()));
    UnloadResource(record->resID);
    return bytes;
}

ResourceManager::~ResourceManager()
{
    for (auto& [id, record] : m_records)
        DefaultRecordDeleter(record);
}

int ResourceManager::SetBasePath(std::string_view path)
{
    // The old folder stays in force when the new one is refused. RegisterResource appends file
    // names directly, so the path must bring its own trailing separator.
    if (path.size() > kMaxResourcePath) {
        WriteGameLog("文件%s 打开失败!", std::string(path.substr(0, 99)).c_str());
        return 0;
    }
    m_basePath.assign(path);
    return static_cast<int>(m_basePath.size() + 1);
}

std::int32_t ResourceManager::RegisterResource(
    std::string_view file, const char* name, std::string_view type, bool preload, int relative)
{
    const DWORD flags = preload ? RESOURCE_PRELOAD : 0;
    const std::string extension = GetExtensionLower(file);
    // The type is part of the key, so "hero" can be registered once as ".imge" and once as
    // ".sound". Lookups must pass the same suffix.
    std::string key = name != nullptr ? std::string(name) : GetFileStem(file);
    key.append(type);
    std::string path;
    if (relative == 1) {
        // The joined length may reach exactly 259 bytes: a folder of 250 takes a name of 9, and a
        // name of 10 is refused.
        if (LeavesBaseFolder(file) || m_basePath.size() + file.size() > kMaxResourcePath) {
            WriteGameLog("文件%s 打开失败!", std::string(file.substr(0, 99)).c_str());
            return 0;
        }
        path = m_basePath;
        path.append(file);
        // The base folder is lower-cased along with the name. A path that is not relative is kept
        // as given and skips these checks.
        LowerCaseGbk(path);
    } else {
        path.assign(file);
    }
    return RegisterResourceByKey(key, std::move(path), flags, RSHash(type), RSHash(extension), 0, 0);
}

std::int32_t ResourceManager::RegisterResourceByKey(std::string_view key, std::string path, DWORD flags,
    std::int32_t typeHash, std::int32_t extensionHash, DWORD offset, DWORD size)
{
    const std::int32_t rs = RSHash(key), js = JSHash(key), h31 = static_cast<std::int32_t>(Hash31(key));
    return AddResource(rs, js, h31, std::move(path), flags, typeHash, extensionHash, offset, size, key);
}

std::int32_t ResourceManager::AddResource(std::int32_t rs, std::int32_t js, std::int32_t h31, std::string path,
    DWORD flags, std::int32_t typeHash, std::int32_t extensionHash, DWORD offset, DWORD size, std::string_view key)
{
    // Registering the same key again while its record sits under rs replaces that record, together
    // with its loaded data.
    if (FindByKeys(rs, js, h31) != 0)
        ReleaseResource(rs);
    ResourceRecord record;
    // The first hash that is free becomes the id and the other two follow in rotation. With hashes
    // 5, 7 and 9 and id 5 taken by another key, the record gets id 7 with keys 9 and 5.
    // FindResourceByName tries the same three rotations, so both must change together.
    if (!IsIdInUse(rs)) {
        record.resID = rs;
        record.key1 = js;
        record.key2 = h31;
    } else if (!IsIdInUse(js)) {
        record.resID = js;
        record.key1 = h31;
        record.key2 = rs;
    } else if (!IsIdInUse(h31)) {
        record.resID = h31;
        record.key1 = rs;
        record.key2 = js;
    } else {
        char line[512];
        std::snprintf(line, sizeof line, "资源名%s冲突:%d,%d,%d", std::string(key.substr(0, 260)).c_str(), rs, js, h31);
        // The finished line is passed as an argument, so a percent sign in a resource name is not
        // read as a format.
        WriteGameLog("%s", line);
        FatalError(line);
    }
    record.path = std::move(path);
    record.flags = flags;
    record.typeHash = typeHash;
    record.extensionHash = extensionHash;
    record.offset = offset;
    record.size = size;
    // Preloading happens before the record enters the map, so a load that fails never leaves an
    // entry behind.
    if ((flags & RESOURCE_PRELOAD) && LoadResourceData(record) == 0)
        FatalError(record.path);
    const std::int32_t id = record.resID;
    m_records.emplace(id, std::move(record));
    return id;
}

std::int32_t ResourceManager::FindResourceByName(std::string_view key) const
{
    const std::int32_t rs = RSHash(key), js = JSHash(key), h31 = static_cast<std::int32_t>(Hash31(key));
    for (const std::int32_t id : { FindByKeys(rs, js, h31), FindByKeys(js, h31, rs), FindByKeys(h31, rs, js) }) {
        if (id != 0)
            return id;
    }
    return 0;
}

std::int32_t ResourceManager::FindImageId(std::string_view name) const
{
    std::string key(name);
    key += ".imge";
    return FindResourceByName(key);
}

std::int32_t ResourceManager::FindByKeys(std::int32_t resID, std::int32_t key1, std::int32_t key2) const
{
    const auto it = m_records.find(resID);
    // All three hashes must agree; another key that merely shares the id does not count as a
    // match.
    if (it == m_records.end() || it->second.key1 != key1 || it->second.key2 != key2)
        return 0;
    return resID;
}

ResourceRecord* ResourceManager::FindRecord(std::int32_t resID)
{
    const auto it = m_records.find(resID);
    return it == m_records.end() ? nullptr : &it->second;
}

ResourceRecord* ResourceManager::GetResourceRecord(std::int32_t resID)
{
    ResourceRecord* record = FindRecord(resID);
    if (record == nullptr)
        return nullptr;
    // A preloaded record was filled by AddResource and is returned as it is. That is why unloading
    // has to clear the flag.
    if (record->flags & RESOURCE_PRELOAD)
        return record;
    if (LoadResourceData(*record) == 0)
        FatalError(record->path);
    return record;
}

ResourceRecord* ResourceManager::GetResourceRecordByName(std::string_view key)
{
    // The lock covers the lookup and the load but not the use of the returned pointer; a caller
    // that needs it for longer holds the lock itself, as RegisteredSoundBytes does.
    ResourceLockGuard guard(m_lock);
    const std::int32_t id = FindResourceByName(key);
    if (id == 0)
        return nullptr;
    return GetResourceRecord(id);
}

const void* ResourceManager::GetLoadedObject(std::int32_t resID)
{
    ResourceRecord* record = GetResourceRecord(resID);
    return record != nullptr ? record->LoadedObject() : nullptr;
}

const void* ResourceManager::GetLoadedObjectByName(std::string_view key)
{
    ResourceRecord* record = GetResourceRecordByName(key);
    return record != nullptr ? record->LoadedObject() : nullptr;
}

ImageRecord* ResourceManager::GetImage(std::int32_t resID)
{
    ResourceRecord* record = GetResourceRecord(resID);
    return record != nullptr ? record->image.get() : nullptr;
}

ImageRecord* ResourceManager::GetImageByName(std::string_view name)
{
    // The suffix is the type that RegisterResource appended to the key, so callers pass the bare
    // name.
    std::string key(name);
    key += ".imge";
    ResourceRecord* record = GetResourceRecordByName(key);
    return record != nullptr ? record->image.get() : nullptr;
}

// Sounds, texts and other types without a loader of their own fall through to raw bytes, which
// answer 1 even when the read failed. Only the image, script and palette loaders can therefore
// make a load fatal.
int ResourceManager::LoadResourceData(ResourceRecord& record)
{
    if (record.IsLoaded())
        return 1;
    if (record.typeHash == RESTYPE_IMAGE)
        return LoadImageResource(record);
    if (record.typeHash == RESTYPE_SCRIPT)
        return LoadScriptResource(record);
    if (record.typeHash == RESTYPE_PALETTE)
        return LoadPaletteResource(record);
    // Raw bytes: a file that cannot be read stays unloaded, to be tried again.
    record.bytes = ReadResourceBytes(record.path, record.flags, record.offset, record.size);
    return 1;
}

std::unique_ptr<std::string> ResourceManager::ReadResourceBytes(
    const std::string& path, DWORD flags, DWORD offset, DWORD& size)
{
    std::optional<std::string> file;
    if (flags & RESOURCE_PACKAGED) {
        const auto it = m_packages.find(path);
        // This copies the package's bytes, so the move further down leaves the stored package
        // whole.
        if (it != m_packages.end())
            file = it->second;
        else
            WriteGameLog("文件%s 打开失败!", path.substr(0, 99).c_str());
    } else {
        file = ReadWholeFile(path);
    }
    if (!file)
        return nullptr;
    const std::size_t length = file->size();
    // Testing the offset first keeps the subtraction from wrapping. In a file of 100 bytes, offset
    // 40 allows a size up to 60, and 61 is refused.
    if (offset > length || size > length - offset) {
        WriteGameLog("文件%s 打开失败!", path.substr(0, 99).c_str());
        return nullptr;
    }
    if (size == 0) {
        if (length - offset > 0xFFFFFFFEu) // the size is kept in 32 bits, with room for the terminator
            return nullptr;
        // The length found goes back through the reference: offset 40 in a file of 100 gives 60.
        // For a raw record this fills in its size, which RegisteredSoundBytes then reads.
        size = static_cast<DWORD>(length - offset);
    }
    if (offset == 0 && size == length)
        return std::make_unique<std::string>(std::move(*file));
    return std::make_unique<std::string>(file->substr(offset, size));
}

int ResourceManager::LoadImageResource(ResourceRecord& record)
{
    record.image = std::make_unique<ImageRecord>();
    ImageRecord& image = *record.image;
    image.id = static_cast<DWORD>(record.resID);
    // The starting key colour; DecodeImageFile looks for it in formats other than GIF and PNG,
    // which bring their own transparency.
    image.colourKey = 0xFF00FF;
    image.flags = IMAGE_COLOUR_KEY;
    int result = 0;
    if (record.extensionHash == RESTYPE_SPRITE) {
        const std::unique_ptr<std::string> bytes
            = ReadResourceBytes(record.path, record.flags, record.offset, record.size);
        result = bytes ? LoadPpsImageResource(*bytes, image) : 0;
    } else if (record.size != 0) {
        const std::unique_ptr<std::string> bytes
            = ReadResourceBytes(record.path, record.flags, record.offset, record.size);
        result = bytes ? DecodeImageFile(reinterpret_cast<const BYTE*>(bytes->data()), record.size,
                     ExtensionFromHash(record.extensionHash), image)
                       : 0;
        if (result == 0)
            WriteGameLog("资源包图片%d,%d,%d加载失败!", record.resID, record.key1, record.key2);
    } else {
        result = DecodeImageFromFile(record.path, GetExtensionLower(record.path), image);
        if (result == 0)
            WriteGameLog("图片%s加载失败!", record.path.c_str());
    }
    // A failed image is not kept, so that nothing draws a half-made one.
    if (result == 0)
        record.image.reset();
    // The sprite path answers its decoded count, which is reduced to 1 here.
    return result != 0 ? 1 : 0;
}

int ResourceManager::LoadPpsImageResource(const std::string& bytes, ImageRecord& image)
{
    const DWORD decoded = LoadPpsImage(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), image);
    if (decoded == 0)
        return 0;
    if (image.flags & IMAGE_NAMED_PALETTE) {
        const std::string name = image.paletteName;
        const CColorTable* palette = FindPalette(name);
        if (palette == nullptr) {
            WriteGameLog("pps:结构加载错误,全局调色板%s未在内存中!", name.c_str());
            return 0;
        }
        // A longer global palette is accepted, a shorter one is not: an image of 16 colours works
        // with 256 entries, but one of 256 fails with 200.
        if (palette->Count() < image.paletteCount) {
            WriteGameLog("pps:结构加载错误,全局调色板%s长度不匹配!", name.c_str());
            return 0;
        }
        image.AttachGlobalPalette(palette->Entries(), static_cast<int>(palette->Count()));
    }
    return static_cast<int>(decoded);
}

int ResourceManager::LoadScriptResource(ResourceRecord& record)
{
    if (m_scriptSystem == nullptr)
        return 0;
    // A local copy, so the length that ReadResourceBytes fills in does not alter the record.
    DWORD size = record.size;
    const std::unique_ptr<std::string> bytes = ReadResourceBytes(record.path, record.flags, record.offset, size);
    if (!bytes)
        return 0;
    const CScriptValue text(std::string(bytes->data(), size));
    // Only -1 is a failure; a text that holds no scripts still counts as loaded.
    return m_scriptSystem->LoadScripts(text) == -1 ? 0 : 1;
}

int ResourceManager::LoadPaletteResource(ResourceRecord& record)
{
    DWORD size = record.size;
    const std::unique_ptr<std::string> bytes = ReadResourceBytes(record.path, record.flags, record.offset, size);
    if (!bytes)
        return 0;
    CColorTable palette;
    if (!palette.LoadFromQuad(reinterpret_cast<const BYTE*>(bytes->data()), size)) {
        WriteGameLog("文件%s 打开失败!", record.path.substr(0, 99).c_str());
        return 0;
    }
    // The palette is filed under the name inside its data, not under the resource key, and the
    // first one with a name stays: emplace ignores a later one.
    m_palettes.emplace(std::string(palette.Name()), palette);
    return 1;
}

void ResourceManager::DefaultRecordDeleter(ResourceRecord& record)
{
    record.image.reset();
    record.bytes.reset();
    // With the flag gone, the next GetResourceRecord loads the data again instead of returning an
    // emptied record.
    record.flags &= ~RESOURCE_PRELOAD;
}

void ResourceManager::UnloadResource(std::int32_t resID)
{
    if (ResourceRecord* record = FindRecord(resID))
        DefaultRecordDeleter(*record);
}

void ResourceManager::ReleaseResource(std::int32_t resID)
{
    const auto it = m_records.find(resID);
    if (it == m_records.end())
        return;
    DefaultRecordDeleter(it->second);
    // Unlike UnloadResource this drops the registration too, so pointers to this record die here;
    // those to other records stay valid.
    m_records.erase(it);
}

CColorTable* ResourceManager::FindPalette(std::string_view name)
{
    const auto it = m_palettes.find(std::string(name));
    return it == m_palettes.end() ? nullptr : &it->second;
}

DWORD ResourceManager::FindCursor(std::string_view name) const
{
    const auto it = m_cursors.find(std::string(name));
    return it == m_cursors.end() ? 0 : it->second;
}

void* ResourceManager::NewMemRes(DWORD size, MemoryBlockDeleter deleter)
{
    void* block = m_blocks.New(size, deleter);
    if (block == nullptr) {
        WriteGameLog("ResourceManager::NewMemRes,内存申请失败");
        ShowEngineErrorBox("系统内存不足!请重新启动您的电脑。", "错误");
        // Nothing can go on without the memory: the program ends.
        PostQuitToMainWindow();
    }
    // The quit is only requested, so the caller still gets null back and has to cope with it.
    return block;
}

DWORD ResourceManager::FreeMemRes(void* block)
{
    if (block == nullptr)
        return 0;
    const DWORD size = m_blocks.Free(block);
    if (size == 0)
        WriteGameLog("ResourceManager::FreeMemRes,未知的内存块");
    return size;
}

std::int32_t ResourceManager::NewResourceId()
{
    // Ids count up from kFirstResourceId: 19840323, then 19840324. After ClearIds the count starts
    // over, so earlier ids come again.
    const std::int32_t id = m_ids.empty() ? kFirstResourceId : m_ids.back() + 1;
    if (m_ids.size() == m_ids.capacity())
        m_ids.reserve(m_ids.capacity() * 2);
    m_ids.push_back(id);
    return id;
}

void ResourceManager::UnloadAll()
{
    // With three users, the first two calls only lower the count to 2 and 1; the third unloads. A
    // count of 0 unloads at once.
    if (m_users >= 2) {
        --m_users;
        return;
    }
    m_users = 0;
    ClearIds();
    for (auto& [id, record] : m_records)
        DefaultRecordDeleter(record);
    m_packages.clear();
    FreeBass();
    m_records.clear();
    m_palettes.clear();
    m_cursors.clear();
    FreeAllMemRes();
}

void ResourceManager::FatalError(const std::string& what)
{
    const std::string text = what; // often a record's path, which the unloading below frees
    WriteGameLog("资源载入错误:%s未找到", text.c_str());
    ShowEngineErrorBox("资源:" + text + "未能正确的载入,请重新下载游戏!", "错误");
    UnloadAll();
    m_lock.LeaveIfHeld();
    if (FatalHandler())
        FatalHandler()(text);
    // Reached also when a handler returns, which keeps the noreturn promise; AddResource relies on
    // it when all three ids are taken.
    std::exit(EXIT_FAILURE);
}

void ResourceManager::SetFatalErrorHandler(FatalErrorHandler handler)
{
    FatalHandler() = std::move(handler);
}

int ResourceManager::DecodeImageFromFile(const std::string& path, const std::string& extension, ImageRecord& image)
{
    // The bytes live only for the duration of the decoding. A file that cannot be read answers 0,
    // and LoadImageResource writes the log line.
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        return 0;
    return DecodeImageFile(reinterpret_cast<const BYTE*>(bytes->data()), bytes->size(), extension, image);
}

ResourceManager& GetResourceManager()
{
    // Built on the first call, so nothing that the constructor runs may call this function: it
    // would enter the initialisation a second time.
    static ResourceManager manager;
    return manager;
}

std::int32_t NewResourceId()
{
    return GetResourceManager().NewResourceId();
}
