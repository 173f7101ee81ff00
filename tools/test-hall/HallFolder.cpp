#include "tools/test-hall/HallFolder.h"

#include "foundation/AesCipher.h"
#include "platform/base/Profile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace test_hall {

namespace {

// Makes missing parents too, and a folder that already exists is no error, so a root can be laid
// out again.
void MakeFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        throw std::runtime_error("cannot make the folder " + path + ": " + error.message());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // The one check after the write covers a failed open as well, since writing to an unopened
    // stream leaves it failed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void WriteSetting(const std::string& file, const std::string& section, const std::string& key, const std::string& value)
{
    if (!platform::WriteProfileString(section, key, value, file))
        throw std::runtime_error("cannot write " + section + "/" + key + " of " + file);
}

// Keeps the low 16 bits, low byte first: 1194, which is 0x04AA, becomes AA 04.
void PutLe16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

} // namespace

CHallFolder::CHallFolder(
    const std::string& root, const HallFolderContents& contents, const CKeySettings::Key* allowListKey)
    : m_systemFolder(root + "system/")
    , m_hallFolder(root + "hall/")
{
    MakeFolder(m_systemFolder);
    MakeFolder(m_hallFolder + "users");
    MakeFolder(FaceFolder());
    MakeFolder(m_hallFolder + "Share/Image/portrait");
    MakeFolder(m_hallFolder + "Share/advert");
    WriteHallProgram();
    WriteSystemFiles(contents);
    WriteHallSettings(contents);
    if (contents.faceSource.empty())
        WriteFaces(contents.nFaceCount);
    else
        CopyFaces(contents.faceSource);
    // Without a key nothing is written here, so a list left by an earlier layout of the same root
    // stays.
    if (allowListKey != nullptr)
        WriteBytes(AllowListPath(), EncodeAllowList(contents.allowedHosts, *allowListKey));
}

std::string CHallFolder::UserDataPath(std::int32_t userId) const
{
    return m_hallFolder + "users/" + std::to_string(userId) + ".dat";
}

void CHallFolder::ExportSystemFolder() const
{
    ::setenv("GAMEHALL_SYSTEM_DIR", m_systemFolder.c_str(), 1);
}

void CHallFolder::WriteSystemFiles(const HallFolderContents& contents) const
{
    WriteSetting(SystemIniPath(), "SYSTEM", "ExePath", HallProgramPath());
    if (!contents.uniqueId.empty())
        WriteSetting(SystemIniPath(), "SYSTEM", "UniqueID", contents.uniqueId);
}

void CHallFolder::WriteHallSettings(const HallFolderContents& contents) const
{
    const std::string ini = HallIniPath();
    if (contents.proxy) {
        const HallProxySettings& proxy = *contents.proxy;
        WriteSetting(ini, "PROXY", "Need", std::to_string(proxy.nNeed));
        WriteSetting(ini, "PROXY", "Port", std::to_string(proxy.nPort));
        WriteSetting(ini, "PROXY", "Sock", std::to_string(proxy.nSock));
        WriteSetting(ini, "PROXY", "Host", proxy.host);
        WriteSetting(ini, "PROXY", "User", proxy.user);
        WriteSetting(ini, "PROXY", "pwd", proxy.password);
        ::chmod(ini.c_str(), 0600); // it may hold the proxy password
    } else {
        WriteSetting(ini, "PROXY", "Need", "0");
    }
    for (std::int32_t userId : contents.userIds) {
        const std::string file = UserDataPath(userId);
        WriteSetting(file, "PLAYER", "FriendColor", "8421440");
        WriteSetting(file, "PLAYER", "KnowColor", "10715996");
        WriteSetting(file, "PLAYER", "UnwelcomeColor", "3158064");
    }
}

void CHallFolder::WriteFaces(int faceCount) const
{
    static const char* const kRemarks[] = { "微笑", "大笑", "惊讶", "流泪", "生气", "再见" };
    // Faces count from 1, hence the face - 1 for the remark: face 7 takes the first of the six
    // again. A count of 0 writes nothing.
    for (int face = 1; face <= faceCount; ++face) {
        // The colour repeats after four faces: face 1 gives 0x2040C0, face 2 0x204100, face 3
        // 0x204140 and face 4 0x204080.
        const std::uint32_t colour = 0x000040u * static_cast<std::uint32_t>(face % 4) + 0x204080u;
        WriteBytes(FaceFolder() + std::to_string(face) + ".bmp", MakeBitmap(19, 19, colour));
        WriteSetting(FaceFolder() + "face.ini", "Remark", std::to_string(face),
            kRemarks[(face - 1) % (sizeof kRemarks / sizeof kRemarks[0])]);
    }
}

void CHallFolder::CopyFaces(const std::string& source) const
{
    std::error_code error;
    std::filesystem::directory_iterator entries(source, error);
    if (error)
        throw std::runtime_error("cannot read the face folder " + source + ": " + error.message());
    int copied = 0;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string extension = entry.path().extension().string();
        // The match is case-sensitive, so "1.BMP" is passed over.
        if (!entry.is_regular_file() || (extension != ".bmp" && entry.path().filename() != "face.ini"))
            continue;
        std::filesystem::copy_file(entry.path(), FaceFolder() + entry.path().filename().string(),
            std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            throw std::runtime_error("cannot copy " + entry.path().string() + ": " + error.message());
        // Only pictures count, so a source that holds just "face.ini" ends in the exception below.
        copied += extension == ".bmp" ? 1 : 0;
    }
    if (copied == 0)
        throw std::runtime_error("the face folder " + source + " holds no face picture");
}

void CHallFolder::WriteHallProgram() const
{
    // The client starts the hall without a shell by its path; a script with
    // its interpreter line is such a program, and this one only leaves a mark.
    const std::string program = HallProgramPath();
    {
        // The inner block closes the file before anyone can start it; Linux refuses to run a
        // program that is still open for writing.
        std::ofstream out(program, std::ios::trunc);
        // $0 is the path the script was started by, so with HallProgramPath() the empty file it
        // makes is the one HallStartedMarker() names.
        out << "#!/bin/sh\n: > \"$0.started\"\n";
        if (!out)
            throw std::runtime_error("cannot write " + program);
    }
    if (::chmod(program.c_str(), 0700) != 0)
        throw std::runtime_error("cannot make " + program + " executable");
}

// Each host becomes one record, enciphered in four blocks of 16 bytes, so two hosts give a file of
// 128 bytes and an empty list gives an empty file.
std::vector<std::uint8_t> CHallFolder::EncodeAllowList(
    const std::vector<std::string>& hosts, const CKeySettings::Key& allowListKey)
{
    CAesCipher cipher;
    cipher.SetKey(allowListKey.data(), 128);
    std::vector<std::uint8_t> file;
    for (const std::string& host : hosts) {
        std::uint8_t record[kAllowListRecordSize] = {};
        const std::size_t length = std::min(host.size(), kAllowListRecordSize - 1);
        std::copy_n(host.begin(), length, record);
        for (std::size_t block = 0; block < kAllowListRecordSize; block += 16) {
            std::uint8_t sealed[16];
            cipher.EncryptBlock(record + block, sealed);
            file.insert(file.end(), sealed, sealed + 16);
        }
    }
    return file;
}

std::vector<std::uint8_t> CHallFolder::MakeBitmap(int width, int height, std::uint32_t colorRef)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 19 needs 57 bytes and takes 60, so
    // 19 rows take 1140 and the whole file 1194.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLe32(out, 54 + pixelBytes);
    PutLe32(out, 0);
    // The pixels start right after the 14-byte file header and the 40-byte info header.
    PutLe32(out, 54);
    PutLe32(out, 40);
    PutLe32(out, static_cast<std::uint32_t>(width));
    // A positive height means that the rows run from the bottom up, which makes no difference in a
    // picture of one colour.
    PutLe32(out, static_cast<std::uint32_t>(height));
    PutLe16(out, 1);
    PutLe16(out, 24);
    PutLe32(out, 0);
    PutLe32(out, pixelBytes);
    PutLe32(out, 2835);
    PutLe32(out, 2835);
    PutLe32(out, 0);
    PutLe32(out, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // colorRef holds red in its lowest byte, while the file wants blue first: 0x2040C0 is
            // stored as 20 40 C0.
            out.push_back(static_cast<std::uint8_t>(colorRef >> 16)); // blue
            out.push_back(static_cast<std::uint8_t>(colorRef >> 8));
            out.push_back(static_cast<std::uint8_t>(colorRef));
        }
        out.insert(out.end(), rowBytes - static_cast<std::uint32_t>(width) * 3, 0);
    }
    return out;
}

} // namespace test_hall
