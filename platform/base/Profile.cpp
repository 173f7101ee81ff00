#include "platform/base/Profile.h"

#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/base/ProfileDocument.h"

#include <cstring>
#include <mutex>
#include <optional>

namespace {

using platform::ProfileDocument;

// Reads and read-modify-writes of profile files within the process never
// interleave, so two threads that write one file both keep their change.
std::mutex& ProfileLock()
{
    static std::mutex lock;
    return lock;
}

// A missing or unreadable file reads as an empty one.
ProfileDocument LoadDocument(const char* fileName)
{
    std::optional<std::string> bytes = platform::ReadFileBytes(fileName);
    return ProfileDocument(bytes ? *bytes : std::string());
}

// A value wholly inside matching single or double quotes is given without
// them, as the Windows calls do; anything else is given as it stands.
std::string StripQuotes(std::string value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string TrimTrailingBlanks(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// Copies one text cut to the buffer; the count of text bytes copied.
DWORD CopyValue(const std::string& value, char* out, DWORD size)
{
    std::size_t length = platform::GbkFitLength(value, size - 1);
    std::memcpy(out, value.data(), length);
    out[length] = '\0';
    return static_cast<DWORD>(length);
}

// Copies a list of names, each ended by a zero and the list by a second
// zero. A list cut to the buffer ends in two zeros, its last name cut
// without splitting a character, and gives size - 2.
DWORD CopyList(const std::vector<std::string>& names, char* out, DWORD size)
{
    std::string list;
    for (const auto& name : names) {
        list += name;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = '\0';
        if (list.empty() && size > 1)
            out[1] = '\0'; // an empty list still ends in two zeros
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        out[0] = '\0';
        return 0;
    }
    std::size_t room = size - 2;
    std::size_t nameStart = 0;
    for (const auto& name : names) {
        if (nameStart + name.size() + 1 > room)
            break;
        nameStart += name.size() + 1;
    }
    std::string_view cutName(list.data() + nameStart, list.find('\0', nameStart) - nameStart);
    std::size_t kept = nameStart + platform::GbkFitLength(cutName, room - nameStart);
    std::memcpy(out, list.data(), kept);
    std::memset(out + kept, 0, size - kept);
    return size - 2;
}

// A value is one line: a line break in it would end it early and make the
// rest of it lines of their own (new keys or sections) in the file.
std::string_view OneLine(const char* value)
{
    std::string_view text(value);
    return text.substr(0, text.find_first_of("\r\n"));
}

} // namespace

DWORD GetPrivateProfileString(
    const char* section, const char* key, const char* defaultValue, char* out, DWORD size, const char* fileName)
{
    if (out == nullptr || size == 0)
        return 0;
    if (fileName == nullptr) {
        out[0] = '\0';
        if (size > 1 && (section == nullptr || key == nullptr))
            out[1] = '\0';
        return 0;
    }
    std::lock_guard<std::mutex> guard(ProfileLock());
    ProfileDocument document = LoadDocument(fileName);
    if (section == nullptr)
        return CopyList(document.SectionNames(), out, size);
    if (key == nullptr)
        return CopyList(document.KeyNames(section), out, size);
    std::optional<std::string> value = document.FindValue(section, key);
    // The default loses its trailing blanks, as the Windows call does.
    return CopyValue(value ? StripQuotes(*value) : TrimTrailingBlanks(defaultValue ? defaultValue : ""), out, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, INT defaultValue, const char* fileName)
{
    if (section == nullptr || key == nullptr || fileName == nullptr)
        return static_cast<UINT>(defaultValue);
    std::optional<std::string> value;
    {
        std::lock_guard<std::mutex> guard(ProfileLock());
        value = LoadDocument(fileName).FindValue(section, key);
    }
    if (!value)
        return static_cast<UINT>(defaultValue);
    std::string text = StripQuotes(*value);
    if (text.empty())
        return static_cast<UINT>(defaultValue);
    // The leading decimal number; text that does not start with one is 0.
    // Overlong numbers wrap in 32 bits as on Windows, never overflow.
    std::size_t i = 0;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+')
        negative = text[i++] == '-';
    UINT number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = number * 10u + static_cast<UINT>(text[i] - '0');
    return negative ? 0u - number : number;
}

DWORD GetPrivateProfileSection(const char* section, char* out, DWORD size, const char* fileName)
{
    if (out == nullptr || size == 0)
        return 0;
    if (section == nullptr || fileName == nullptr) {
        out[0] = '\0';
        if (size > 1)
            out[1] = '\0';
        return 0;
    }
    std::lock_guard<std::mutex> guard(ProfileLock());
    return CopyList(LoadDocument(fileName).SectionEntries(section), out, size);
}

DWORD GetPrivateProfileSectionNames(char* out, DWORD size, const char* fileName)
{
    return GetPrivateProfileString(nullptr, nullptr, nullptr, out, size, fileName);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName)
{
    if (fileName == nullptr)
        return FALSE;
    if (section == nullptr)
        return key == nullptr && value == nullptr ? TRUE : FALSE; // a cache flush: there is no cache
    std::lock_guard<std::mutex> guard(ProfileLock());
    ProfileDocument document = LoadDocument(fileName);
    if (key == nullptr)
        document.DeleteSection(section);
    else if (value == nullptr)
        document.DeleteKey(section, key);
    else
        document.SetValue(section, key, OneLine(value));
    return platform::ReplaceFileBytes(fileName, document.Text()) ? TRUE : FALSE;
}

namespace platform {

std::string ReadProfileString(
    const std::string& section, const std::string& key, const std::string& defaultValue, const std::string& fileName)
{
    std::lock_guard<std::mutex> guard(ProfileLock());
    std::optional<std::string> value = LoadDocument(fileName.c_str()).FindValue(section, key);
    return value ? StripQuotes(*value) : TrimTrailingBlanks(defaultValue);
}

int ReadProfileInt(const std::string& section, const std::string& key, int defaultValue, const std::string& fileName)
{
    return static_cast<int>(GetPrivateProfileInt(section.c_str(), key.c_str(), defaultValue, fileName.c_str()));
}

std::vector<std::string> ReadProfileSectionNames(const std::string& fileName)
{
    std::lock_guard<std::mutex> guard(ProfileLock());
    return LoadDocument(fileName.c_str()).SectionNames();
}

std::vector<std::string> ReadProfileKeys(const std::string& section, const std::string& fileName)
{
    std::lock_guard<std::mutex> guard(ProfileLock());
    return LoadDocument(fileName.c_str()).KeyNames(section);
}

bool WriteProfileString(
    const std::string& section, const std::string& key, const std::string& value, const std::string& fileName)
{
    return WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), fileName.c_str()) != FALSE;
}

} // namespace platform
