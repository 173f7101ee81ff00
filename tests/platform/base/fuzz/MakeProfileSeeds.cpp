// Writes the profile reader's seeds into the corpus folder given (ini):
// settings files as the program's own writer makes them, with the sections
// the client reads, and one with the other line forms it meets.
#include "platform/base/Profile.h"
#include "tests/fuzz/SeedFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string Written(const std::filesystem::path& folder, void (*write)(const char* file))
{
    const std::string file = (folder / "seed.ini").string();
    std::filesystem::remove(file);
    write(file.c_str());
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

int main(int argc, char** argv)
{
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "profile-seeds";
    std::filesystem::create_directories(folder);
    corpus.Write("ini", "game", Written(folder, [](const char* file) {
        WritePrivateProfileString("SKIN", "Path", "skin\\default\\skin.ini", file);
        WritePrivateProfileString("GAMESET", "QuickCatch", "1", file);
        WritePrivateProfileString("GAMESET", "RejectKanPaiAsk", "0", file);
        WritePrivateProfileString("ADVERT", "Url", "http://127.0.0.1/advert", file);
        WritePrivateProfileString("AI", "Level", "3", file);
    }));
    corpus.Write("ini", "proxy", Written(folder, [](const char* file) {
        WritePrivateProfileString("PROXY", "Type", "3", file);
        WritePrivateProfileString("PROXY", "Host", fuzz_seeds::Gbk("代理服务器").c_str(), file);
        WritePrivateProfileString("PROXY", "Port", "1080", file);
    }));
    corpus.Write("ini", "forms",
        "; a comment\n[KEYS]\r\nGameKey = \"00112233445566778899AABBCCDDEEFF\"  \r\n\r\n[keys]\nGreeting\n"
        "=lonely\n[SYSTEM\nUniqueID=-12abc\n[SYSTEM]\nExePath=C:\\hall\\");
    std::filesystem::remove_all(folder);
    return 0;
}
