/*
 * Reads three AES keys and a greeting from one INI section, each checked by itself, so one bad
 * value leaves the others usable. LoadFile first deals with a missing file, then checks the
 * permissions, then fetches the values through ReadValue; keys also pass through ReadKey and
 * ParseKey. The text of a key is wiped after parsing, and the destructor wipes the values the
 * object still holds.
 */
#include "foundation/KeySettings.h"

#include "foundation/DailyLog.h"
#include "platform/base/HexDigit.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"

#include <openssl/crypto.h>
#include <sys/stat.h>

namespace {

constexpr const char* kFileName = "keys.ini";
constexpr const char* kSection = "KEYS";

std::string ReadValue(const char* key, const std::string& path)
{
    char buffer[256] = {};
    GetPrivateProfileString(kSection, key, "", buffer, sizeof buffer, path.c_str());
    std::string value(buffer);
    // OPENSSL_cleanse is used because a compiler may drop a plain memset on a buffer about to go
    // out of scope.
    OPENSSL_cleanse(buffer, sizeof buffer);
    return value;
}

std::optional<CKeySettings::Key> ReadKey(const char* key, const std::string& path)
{
    std::string text = ReadValue(key, path);
    auto parsed = CKeySettings::ParseKey(text);
    OPENSSL_cleanse(text.data(), text.size());
    if (!parsed)
        WriteLog("keys.ini: %s is missing or is not 32 hexadecimal digits", key);
    return parsed;
}

void WarnIfOthersCanRead(const std::string& diskPath)
{
    struct stat info { };
    // Mode 0640 triggers the warning and 0600 does not; loading goes on either way.
    if (stat(diskPath.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)))
        WriteLog("keys.ini: the file can be read by other users; it should be readable by its owner only (chmod 600)");
}

} // namespace

CKeySettings::~CKeySettings()
{
    for (auto* key : { &m_gameKey, &m_hallKey, &m_allowListKey })
        if (*key)
            OPENSSL_cleanse((*key)->data(), (*key)->size());
    if (m_greeting)
        OPENSSL_cleanse(m_greeting->data(), m_greeting->size());
}

std::optional<CKeySettings::Key> CKeySettings::ParseKey(const std::string& hex)
{
    // Checked first so that index 2 * i + 1, at most 31, stays inside the text.
    if (hex.size() != 32)
        return std::nullopt;
    Key key {};
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int high = platform::HexDigitValue(hex[2 * i]);
        const int low = platform::HexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The digits 3 and F give 3 << 4 | 15, which is 0x3F.
        key[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return key;
}

CKeySettings CKeySettings::Load()
{
    return LoadFile(platform::GetProgramFolder() + kFileName);
}

CKeySettings CKeySettings::LoadFile(const std::string& gbkPath)
{
    CKeySettings settings;
    const std::string diskPath = platform::ResolvePath(gbkPath);
    // Returning here gives one log line instead of one for each value.
    if (!platform::FileExists(gbkPath)) {
        WriteLog("keys.ini: the file is missing; the game key, the hall key, the allow-list key and the greeting are "
                 "not available");
        return settings;
    }
    WarnIfOthersCanRead(diskPath);
    settings.m_gameKey = ReadKey("GameKey", gbkPath);
    settings.m_hallKey = ReadKey("HallKey", gbkPath);
    settings.m_allowListKey = ReadKey("AllowListKey", gbkPath);
    std::string greeting = ReadValue("Greeting", gbkPath);
    if (greeting.size() == kGreetingLength)
        settings.m_greeting = std::move(greeting);
    else
        WriteLog("keys.ini: Greeting is missing or is not %zu characters long", kGreetingLength);
    return settings;
}
