// The files a game hall keeps on disk, laid out in a folder of their own:
// the system folder with the machine-wide "hqnw.ini" (SYSTEM: ExePath and,
// when given, UniqueID) and the hall's folder that ExePath names, with its
// settings file "VeruDera.ini" (PROXY), one "users/<id>.dat" (PLAYER) per
// user, face pictures with "face.ini" under "Share/Image/face/", an empty
// "Share/Image/portrait/" and the enciphered allow-list
// "Share/advert/domain.dat".
#pragma once

#include "foundation/KeySettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_hall {

struct HallProxySettings {
    int nNeed = 1;
    int nPort = 1080;
    int nSock = 3; // 1 SOCKS4, 2 SOCKS4A, 3 SOCKS5, 4 HTTP CONNECT
    std::string host;
    std::string user;
    std::string password;
};

struct HallFolderContents {
    std::vector<std::int32_t> userIds; // a user file for each
    int nFaceCount = 3; // face pictures 1.bmp to n.bmp, each with a remark
    // A folder of drawn face pictures with their "face.ini" (the asset
    // maker's hall/face/), copied in instead of the nFaceCount stand-ins.
    std::string faceSource;
    std::vector<std::string> allowedHosts; // written only when the allow-list key is known
    std::optional<HallProxySettings> proxy; // none: the client connects directly
    std::string uniqueId; // empty: the client makes and stores its own
};

class CHallFolder {
public:
    // Lays the files out under root (an on-disk folder ending in '/'):
    // root + "system/" and root + "hall/". Throws std::runtime_error when a
    // file cannot be written.
    CHallFolder(const std::string& root, const HallFolderContents& contents, const CKeySettings::Key* allowListKey);

    const std::string& SystemFolder() const { return m_systemFolder; }
    const std::string& HallFolder() const { return m_hallFolder; }
    std::string SystemIniPath() const { return m_systemFolder + "hqnw.ini"; }
    std::string HallIniPath() const { return m_hallFolder + "VeruDera.ini"; }
    std::string UserDataPath(std::int32_t userId) const;
    std::string FaceFolder() const { return m_hallFolder + "Share/Image/face/"; }
    std::string AllowListPath() const { return m_hallFolder + "Share/advert/domain.dat"; }
    // The hall program ExePath names: a stand-in that only leaves the file
    // HallStartedMarker() behind, so a test can see that the client started it.
    std::string HallProgramPath() const { return m_hallFolder + "GameHall"; }
    std::string HallStartedMarker() const { return m_hallFolder + "GameHall.started"; }

    // Points GAMEHALL_SYSTEM_DIR at the system folder, for this process and
    // every program it starts from now on.
    void ExportSystemFolder() const;

    static constexpr std::size_t kAllowListRecordSize = 64;
    // One enciphered 64-byte record per host, as the hall writes the list.
    static std::vector<std::uint8_t> EncodeAllowList(
        const std::vector<std::string>& hosts, const CKeySettings::Key& allowListKey);
    // A small 24-bit picture of one colour, as the face pictures are.
    static std::vector<std::uint8_t> MakeBitmap(int width, int height, std::uint32_t colorRef);

private:
    void WriteSystemFiles(const HallFolderContents& contents) const;
    void WriteHallSettings(const HallFolderContents& contents) const;
    void WriteFaces(int faceCount) const;
    void CopyFaces(const std::string& source) const;
    void WriteHallProgram() const;

    std::string m_systemFolder;
    std::string m_hallFolder;
};

} // namespace test_hall
