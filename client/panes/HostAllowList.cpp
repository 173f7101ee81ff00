#include "client/panes/HostAllowList.h"

#include "foundation/CipherStage.h"
#include "foundation/CodecFlags.h"
#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"

#include <QString>
#include <QUrl>
#include <algorithm>
#include <array>
#include <optional>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && platform::GbkEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool Holds(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The host as the list names it: lower-cased, with ":port" when the address
// writes one; nullopt for an address without a host the list could vouch for.
std::optional<std::pair<std::string, std::string>> HostAndPortOf(std::string_view url)
{
    // Browsers read a backslash in an http address as a slash, and a blank
    // or control byte ends it early; a parser that reads either otherwise
    // would compare another host than the one loaded.
    if (std::any_of(url.begin(), url.end(), [](char c) { return c == '\\' || static_cast<unsigned char>(c) <= 0x20; }))
        return std::nullopt;
    const QUrl parsed(QString::fromStdString(platform::GbkToUtf8(url)), QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    const std::string host = parsed.host(QUrl::FullyEncoded).toLower().toStdString();
    if (host.empty())
        return std::nullopt;
    const int port = parsed.port();
    return std::make_pair(host, port < 0 ? std::string() : ":" + std::to_string(port));
}

} // namespace

std::vector<std::string> ReadAllowListFile(const std::string& gbkPath, const CKeySettings::Key* key)
{
    std::vector<std::string> list;
    if (key == nullptr) {
        WriteLog("CFixHtmlView::LoadAllowList: no allow-list key; every host is refused");
        return list;
    }
    const std::optional<std::string> bytes = platform::ReadFileBytes(gbkPath);
    if (!bytes) {
        WriteLog("CFixHtmlView::LoadAllowList: cannot read %s", gbkPath.c_str());
        return list;
    }
    CCipherStage cipher;
    for (std::size_t at = 0; at + kAllowListRecordBytes <= bytes->size(); at += kAllowListRecordBytes) {
        std::array<char, kAllowListRecordBytes> record {};
        std::size_t length = 0;
        if (!cipher.Transform(key->data(), 128, bytes->data() + at, kAllowListRecordBytes, record.data(), record.size(),
                &length, CODEC_AES | CODEC_DECODE)) {
            WriteLog("CFixHtmlView::LoadAllowList: a record of %s cannot be deciphered", gbkPath.c_str());
            continue;
        }
        // A record without a zero ends with the record.
        std::string name = platform::GbkFromField(record.data(), record.size());
        platform::GbkLowerAsciiInPlace(name);
        if (!name.empty())
            list.push_back(std::move(name));
    }
    return list;
}

bool IsScriptUrl(std::string_view url)
{
    return StartsWithNoCase(url, "javascript:");
}

bool IsUrlInAllowList(std::string_view url, const std::vector<std::string>& list)
{
    const auto hostAndPort = HostAndPortOf(url);
    if (!hostAndPort) {
        // "about:blank" has no host: only an entry of the whole address vouches for it.
        return StartsWithNoCase(url, "about:") && Holds(list, platform::GbkToLowerAscii(url));
    }
    const auto& [host, port] = *hostAndPort;
    if (Holds(list, host + port))
        return true;
    // Labels end at dots, so a name vouches only for itself and the hosts
    // beneath it: "b.example" for "a.b.example", never for "evilb.example".
    const std::size_t firstDot = host.find('.');
    if (firstDot == std::string::npos)
        return false;
    if (Holds(list, host.substr(firstDot + 1) + port))
        return true;
    const std::size_t lastDot = host.rfind('.');
    const std::size_t secondLastDot = lastDot == 0 ? std::string::npos : host.rfind('.', lastDot - 1);
    return secondLastDot != std::string::npos && Holds(list, host.substr(secondLastDot + 1) + port);
}
